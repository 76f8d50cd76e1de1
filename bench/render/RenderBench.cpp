#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "Assets/JXGameCore/Singleton.h"
#include "game/Autoplay.h"
#include "game/GameScene.h"
#include "game/data/CharacterRoster.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/round/Player.h"
#include "game/round/StageBuilder.h"
#include "game/data/LocalStats.h"
#include "game/ui/GameHud.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIRoot.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/os/DataFolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

extern char** environ;

using namespace engine;

namespace {

std::shared_ptr<Sprite> Solid(std::uint32_t rgba, int w, int h) {
  auto tex = std::make_shared<Texture>();
  tex->width = w;
  tex->height = h;
  tex->pixels.resize(static_cast<size_t>(w * h * 4));
  for (size_t i = 0; i < tex->pixels.size(); i += 4) {
    // A soft edge, as drawn art has: the alpha falls off toward the border.
    size_t px = i / 4;
    int x = static_cast<int>(px % static_cast<size_t>(w)), y = static_cast<int>(px / static_cast<size_t>(w));
    int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
    tex->pixels[i] = (rgba >> 24) & 255;
    tex->pixels[i + 1] = (rgba >> 16) & 255;
    tex->pixels[i + 2] = (rgba >> 8) & 255;
    tex->pixels[i + 3] = static_cast<std::uint8_t>(edge < 4 ? edge * 60 : rgba & 255);
  }
  auto s = std::make_shared<Sprite>();
  s->texture = tex;
  return s;
}

// A round in progress: a path of 30 tile rows climbing left and right, monsters and a chest on
// every second row, the player, a backdrop; the HUD with score, best, combo and level texts,
// hearts, and the left, right and pause buttons.
void BuildRound(Camera*& camera) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 2, -10});
  camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 6.4f;

  auto backdrop = GameObject::Create("Backdrop")->AddComponent<SpriteRenderer>();
  backdrop->sprite = Solid(0x203050FF, 720, 1280);
  for (size_t i = 3; i < backdrop->sprite->texture->pixels.size(); i += 4) backdrop->sprite->texture->pixels[i] = 255;
  backdrop->sortingOrder = -100;
  backdrop->transform()->SetParent(cam->transform(), false);
  backdrop->transform()->SetLocalPosition({0, 0, 10});

  auto tile = Solid(0x88AA66FF, 160, 80), monster = Solid(0xCC3333FF, 110, 120),
       chest = Solid(0xDDAA22FF, 90, 70), player = Solid(0x3366DDFF, 100, 130);
  GameObject* path = GameObject::Create("Path");
  float x = 0;
  std::mt19937 rng(7);
  for (int row = 0; row < 30; ++row) {
    x += (rng() & 1) ? 0.8f : -0.8f;
    GameObject* t = GameObject::Create("Tile", path->transform());
    t->transform()->SetLocalPosition({x, row * 0.6f, 0});
    auto* sr = t->AddComponent<SpriteRenderer>();
    sr->sprite = tile;
    sr->sortingOrder = -row;
    if (row % 2 == 1 && row < 20) {
      GameObject* piece = GameObject::Create(row % 6 == 5 ? "Chest" : "Monster", t->transform());
      piece->transform()->SetLocalPosition({0, 0.5f, 0});
      auto* p = piece->AddComponent<SpriteRenderer>();
      p->sprite = row % 6 == 5 ? chest : monster;
      p->sortingOrder = 10 - row;
      p->flipX = row % 4 == 1;
    }
  }
  auto* pl = GameObject::Create("Player")->AddComponent<SpriteRenderer>();
  pl->sprite = player;
  pl->sortingOrder = 50;
  pl->transform()->SetPosition({0, 0.6f, 0});

  auto text = [](const char* name, const char* s, Vector2 at, int size) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* t = go->AddComponent<ui::Text>();
    t->text = s;
    t->fontSize = size;
    t->size = {300, 80};
  };
  text("Score", "1234", {360, 1150}, 72);
  text("Best", "BEST 5678", {150, 1230}, 28);
  text("Combo", "COMBO x7", {360, 1050}, 40);
  text("Level", "Lv. 12", {620, 1230}, 28);
  auto heart = Solid(0xEE4466FF, 48, 44);
  for (int i = 0; i < 3; ++i) {
    GameObject* go = GameObject::Create("Heart");
    go->transform()->SetPosition({60.0f + i * 56, 1150});
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = heart;
    img->size = {48, 44};
  }
  auto button = [](const char* name, Vector2 at, Vector2 size, std::shared_ptr<Sprite> s) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    auto* img = go->AddComponent<ui::Image>();
    img->sprite = std::move(s);
    img->size = size;
    img->color = Color(1, 1, 1, 0.8f);
    go->AddComponent<ui::Button>();
  };
  auto pad = Solid(0xFFFFFF60, 64, 64);
  button("LeftButton", {180, 160}, {300, 240}, pad);
  button("RightButton", {540, 160}, {300, 240}, pad);
  button("PauseButton", {660, 1150}, {80, 80}, Solid(0xFFFFFFFF, 40, 40));
}

// One frame of the round at the logical size, software renderer into a picture.
void BM_RoundFrame(benchmark::State& state) {
  Engine e;
  Camera* camera = nullptr;
  BuildRound(camera);
  sdl::SoftwareCanvas canvas(720, 1280);
  sdl::SceneRenderer renderer(canvas.renderer(), 720, 1280);
  renderer.Render();  // uploads and rasterizes once
  SDL_RenderFlush(canvas.renderer());
  float t = 0;
  for (auto _ : state) {
    t += 1.0f / 60;
    camera->transform()->SetPosition({std::sin(t) * 0.3f, 2 + t * 0.05f, -10});  // following the player
    renderer.Render();
    SDL_RenderFlush(canvas.renderer());  // the software renderer draws when flushed
  }
  state.counters["sprites"] = renderer.lastFrame().sprites;
  state.counters["texts"] = renderer.lastFrame().texts;
  state.counters["images"] = renderer.lastFrame().images;
}
BENCHMARK(BM_RoundFrame)->Unit(benchmark::kMillisecond);

// The game's own round, seeded, played by a quick player who never dies: each iteration is one
// frame of play (untimed) and the drawing of it (timed), so that what moves in play moves here.
void BM_GameRoundFrame(benchmark::State& state) {
  std::random_device rd;
  const auto dir = std::filesystem::temp_directory_path() / ("tapclimb-bench-render-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  os::SetDataFolder(dir);
  PlayerPrefs::SetDurable(false);
  Debug::SetEcho(false);
  Random::InitState(42);
  jx::ResetSingletonsForTests();
  {
    Engine e;
    // A returning player's launch opens the home screen (a first one opens the tutorial).
    PlayerPrefs::SetInt(game::LocalStats::kKeys[0], 1);
    e.LoadScene(game::BuildGameScene);
    e.Step(1.0f / 60);
    PlayerPrefs::DeleteKey(game::LocalStats::kKeys[0]);
    // A level whose task is far off: a completed one brings the menu back over the round.
    game::LocalStats::Instance()->SetCurrentLevel(13);
    game::GameManager& gm = *game::GameManager::Instance();
    auto frame = [&](long long f) {
      if (game::Player* p = game::CharacterRoster::Instance()->Player) p->Health = 1000000;
      if (gm.State == game::Idle) {
        // As the menu's play button does: the menu goes and the round starts.
        if (game::UIRoot* ui = game::UIRoot::Instance(); ui && ui->Home) ui->Home->Hide();
        gm.Round->StartRound();
      }
      if (f % 9 == 0 && (gm.State == game::Ready || gm.State == game::Playing)) {
        const int side = game::WantedSide(gm.Stage->PeekNextRow());
        if (side == game::Direction::Left) game::GameHud::Instance()->OnLeft();
        else if (side == game::Direction::Right) game::GameHud::Instance()->OnRight();
      }
      e.Step(1.0f / 60);
    };
    sdl::SoftwareCanvas canvas(Screen::width(), Screen::height());
    sdl::SceneRenderer renderer(canvas.renderer(), canvas.width(), canvas.height());
    long long f = 0;
    for (; f < 300; ++f) {  // five seconds into the round, every frame drawn as the window does
      frame(f);
      renderer.Render();
    }
    SDL_RenderFlush(canvas.renderer());
    for (auto _ : state) {
      state.PauseTiming();
      frame(f++);
      state.ResumeTiming();
      renderer.Render();
      SDL_RenderFlush(canvas.renderer());
    }
    state.counters["sprites"] = renderer.lastFrame().sprites;
    state.counters["images"] = renderer.lastFrame().images;
    state.counters["texts"] = renderer.lastFrame().texts;
    e.Quit();
  }
  jx::ResetSingletonsForTests();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_GameRoundFrame)->Unit(benchmark::kMillisecond);

// The program from start to its first drawn frame written as a PNG, as a whole process.
void BM_StartupToFirstFrame(benchmark::State& state) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("tapclimb-bench-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  const std::string png = (dir / "first.png").string(), data = (dir / "data").string();
  for (auto _ : state) {
    const char* argv[] = {TAPCLIMB_BIN, "--headless", "--frames", "1", "--screenshot", png.c_str(),
                          "--data-dir", data.c_str(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, TAPCLIMB_BIN, &fa, nullptr, const_cast<char**>(argv), environ) != 0) {
      state.SkipWithError("cannot start tapclimb");
      break;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tapclimb failed");
      break;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
