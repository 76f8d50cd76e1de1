// Costs of the round: one extension of the path and one frame of the scene during a round, with
// the host's memory latency to read them against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Assets/JXGameCore/Singleton.h"
#include "game/Autoplay.h"
#include "game/round/BossSequence.h"
#include "game/data/CharacterRoster.h"
#include "game/data/DifficultyConfig.h"
#include "game/ui/GameHud.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/GameScene.h"
#include "game/round/GameState.h"
#include "game/round/Monster.h"
#include "game/round/ObjectPool.h"
#include "game/round/Player.h"
#include "game/round/StageBuilder.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/os/DataFolder.h"

#include "BenchScene.h"

namespace {

using bench_game::Allocations;
using bench_game::Scene;

void TapCorrect(game::GameManager& gm) {
  const int side = game::WantedSide(gm.Stage->PeekNextRow());
  if (side == game::Direction::Left) game::GameHud::Instance()->OnLeft();
  else if (side == game::Direction::Right) game::GameHud::Instance()->OnRight();
}

void KeepAlive() {
  if (game::Player* p = game::CharacterRoster::Instance()->Player) p->Health = 1000000;
}

// One extension of the path as the climb asks for it: between two timed extensions the player
// climbs (untimed, a tap every 0.15 s like a quick player) until fewer than 30 rows are ahead, so
// the stage and the pool are as they are in a round. A detour is timed after a straight
// extension each time, as the two alternate in play.
constexpr int kWarmUpExtensions = 150;

// The timed call on its own, so that a profile can be limited to it
// (valgrind --toggle-collect='*TimedAdvance*').
[[gnu::noinline]] void TimedAdvance(game::StageBuilder& stage, int row) { stage.Advance(row); }

void PathExtension(benchmark::State& state, int turnChance) {
  Scene s;
  game::GameManager& gm = s.gm();
  game::StageBuilder& stage = *gm.Stage;
  gm.Config->TurnChance = turnChance;
  gm.Round->StartRound();
  for (int i = 0; i < 70; ++i) s.e->Step(1.0f / 60);
  game::Player* p = game::CharacterRoster::Instance()->Player;
  auto climb = [&] {
    for (int f = 0; f < 20000 && static_cast<int>(stage.Rows.size()) - p->RowIndex >= 30; ++f) {
      KeepAlive();
      if (f % 9 == 0) TapCorrect(gm);
      s.e->Step(1.0f / 60);
    }
  };
  // Up to the next extension: the climb, and for a detour a straight extension and the climb
  // after it.
  auto approach = [&] {
    stage.Active = false;
    climb();
    stage.Active = true;
    if (turnChance > 0) {
      gm.Config->TurnChance = 0;
      stage.Advance(p->RowIndex);
      stage.Active = false;
      climb();
      stage.Active = true;
      gm.Config->TurnChance = turnChance;
    }
  };
  // The first extensions of a round fill the pools, building what the pools do not hold yet;
  // steady play starts after them. What they build is counted apart.
  const size_t objectsAtStart = s.e->objects().size();
  for (int i = 0; i < kWarmUpExtensions; ++i) {
    approach();
    stage.Advance(p->RowIndex);
  }
  const double warmUpCreated = static_cast<double>(s.e->objects().size()) - static_cast<double>(objectsAtStart);
  long long rows = 0, allocations = 0;
  double pooled = 0, created = 0;
  // Timed by hand around the one call: pausing and resuming the benchmark's own timers reads
  // CPU-time clocks, which costs microseconds of its own each time.
  for (auto _ : state) {
    approach();
    const size_t before = stage.Rows.size();
    pooled += static_cast<double>(gm.Pool->Tiles.size());
    const size_t objectsBefore = s.e->objects().size();
    const long long allocationsBefore = Allocations();
    const auto start = std::chrono::steady_clock::now();
    TimedAdvance(stage, p->RowIndex);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    allocations += Allocations() - allocationsBefore;
    created += static_cast<double>(s.e->objects().size()) - static_cast<double>(objectsBefore);
    rows += static_cast<long long>(stage.Rows.size() - before);
  }
  state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["objects_created"] = created / static_cast<double>(state.iterations());
  state.counters["objects_created_warm_up"] = warmUpCreated / kWarmUpExtensions;
  state.counters["rows_per_extension"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(s.e->objects().size());
  state.counters["pooled_tiles"] = pooled / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(PathExtension, straight, 0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PathExtension, detour, 100)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The host's memory latency at the moment: a chase of dependent loads through a ring of cache
// lines in random order, over 4 MB (past a core's own cache, where the extension's cold lines
// come from). An extension is bound by such loads, so on a shared host its times follow this
// figure; run with --benchmark_enable_random_interleaving to read them side by side.
void HostMemoryLatency(benchmark::State& state) {
  struct alignas(64) Line {
    Line* next;
  };
  const size_t n = static_cast<size_t>(state.range(0)) * 1024 * 1024 / sizeof(Line);
  std::vector<Line> lines(n);
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin() + 1, order.end(), std::mt19937(1));
  for (size_t i = 0; i < n; ++i) lines[order[i]].next = &lines[order[(i + 1) % n]];
  constexpr int kLoads = 100000;
  Line* p = &lines[0];
  for (size_t i = 0; i < n; ++i) p = p->next;  // once round, so that the pages are in place
  for (auto _ : state) {
    for (int i = 0; i < kLoads; ++i) p = p->next;
    benchmark::DoNotOptimize(p);
  }
  state.counters["ns_per_load"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kLoads,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(HostMemoryLatency)->Arg(4)->Unit(benchmark::kMicrosecond);

// One frame while a round is played: a correct tap every eighth frame, the stage at its
// steady size (it extends and crumbles as the player climbs), monsters striking at the shielded
// player.
void RoundFrame(benchmark::State& state) {
  Scene s;
  s.gm().Round->StartRound();
  long long frame = 0, steadyAllocations = 0, steadyFrames = 0;
  for (auto _ : state) {
    game::GameManager& gm = s.gm();
    if (gm.State == game::Idle) {
      state.PauseTiming();
      gm.Round->StartRound();
      state.ResumeTiming();
    }
    KeepAlive();
    const size_t rowsBefore = gm.Stage->Rows.size();
    const long long allocationsBefore = Allocations();
    if (++frame % 8 == 0 && (gm.State == game::Ready || gm.State == game::Playing)) TapCorrect(gm);
    s.e->Step(1.0f / 60);
    // Frames that extended the path are counted by the extension benchmark.
    if (gm.Stage->Rows.size() == rowsBefore) {
      steadyAllocations += Allocations() - allocationsBefore;
      ++steadyFrames;
    }
  }
  state.counters["objects"] = static_cast<double>(s.e->objects().size());
  state.counters["allocations_per_steady_frame"] =
      steadyFrames ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0;
}
BENCHMARK(RoundFrame)->Unit(benchmark::kMicrosecond);

// One frame of a round in progress drawn at the logical size by the software renderer into a
// surface, with the game's own looks.
void RenderRoundFrame(benchmark::State& state) {
  Scene s;
  game::GameManager& gm = s.gm();
  gm.Round->StartRound();
  for (int f = 0; f < 600; ++f) {  // ten seconds into the round
    KeepAlive();
    if (f % 9 == 0) TapCorrect(gm);
    s.e->Step(1.0f / 60);
  }
  engine::sdl::SoftwareCanvas canvas(engine::Screen::width(), engine::Screen::height());
  engine::sdl::SceneRenderer renderer(canvas.renderer(), canvas.width(), canvas.height());
  renderer.Render();  // textures uploaded once, as in play
  for (auto _ : state) renderer.Render();
  state.counters["objects"] = static_cast<double>(s.e->objects().size());
}
BENCHMARK(RenderRoundFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
