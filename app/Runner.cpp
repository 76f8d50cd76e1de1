#include "app/Runner.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "game/Autoplay.h"
#include "game/GameScene.h"
#include "native/platform/AppDelegateHooks.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/null/NullBackend.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SdlBackend.h"
#include "platform/engine/sdl/SdlDesktop.h"
#include "platform/engine/sdl/SoftwareScreenCapturer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "platform/os/DataFolder.h"

namespace app {
namespace {

constexpr int kFrameRate = 60;

// ALSA prints its own lines to stderr while the audio device is probed, eight of them on a
// machine without a sound card. Its lines go to the game's log instead (shown with
// TAPCLIMB_VERBOSE). The library is looked up at run time: SDL loads it the same way, and a
// machine without it has nothing to silence.
void AlsaLine(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  engine::Debug::Log(std::string("ALSA: ") + text + " (" + (file ? file : "?") + ":" + std::to_string(line) + " " +
                     (function ? function : "?") + (err ? ", error " + std::to_string(err) : "") + ")");
}

void RouteAlsaLines() {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  auto setHandler = reinterpret_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler) setHandler(&AlsaLine);
  // Kept loaded: the handler stays set for as long as the process runs.
}

}  // namespace

std::optional<int> RunWindow(const Options&) {
  RouteAlsaLines();
  std::string error;
  auto backend = engine::sdl::SdlBackend::Open({}, error);
  if (!backend) {
    std::fprintf(stderr, "tapclimb: warning: no display (%s); running headless\n", error.c_str());
    return std::nullopt;
  }
  // Dialogs show over the window and links open in the desktop's browser while it is open.
  engine::sdl::SdlDesktop desktop(backend->window());
  engine::sdl::SoftwareScreenCapturer capturer;
  // The engine goes before its backend, which the quit at its end still uses.
  engine::Engine e;
  e.SetTargetFrameRate(kFrameRate);
  e.LoadScene(game::BuildGameScene);
  native::UnityAppController::didFinishLaunchingWithOptions();
  native::UnityAppController::ForwardFocusChanges();
  e.Run(*backend);
  return 0;
}

namespace {

// Draws the engine's current frame with the software renderer and writes it as a PNG.
bool WriteScreenshot(engine::Engine& e, const std::string& file) {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  engine::sdl::SoftwareCanvas canvas(w, h);
  std::string error = canvas.error();
  bool saved = false;
  if (canvas.ok()) {
    engine::sdl::SceneRenderer renderer(canvas.renderer(), w, h);
    renderer.Render();
    saved = canvas.SavePng(file, error);
  }
  if (saved)
    std::printf("screenshot of frame %d (%dx%d) written to %s\n", e.frameCount(), w, h, file.c_str());
  else
    std::fprintf(stderr, "tapclimb: error: cannot write the screenshot %s: %s\n", file.c_str(), error.c_str());
  return saved;
}

// A data folder of the run's own, removed at its end: what it plays neither reads nor changes
// the player's progress.
class ScratchDataFolder {
 public:
  ScratchDataFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "tapclimb-autoplay-XXXXXX").string();
    if (::mkdtemp(pattern.data())) {
      folder_ = pattern;
      os::SetDataFolder(folder_);
    }
  }
  ~ScratchDataFolder() {
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  bool ok() const { return !folder_.empty(); }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
};

bool DataFolderGiven(const Options& o) {
  const char* env = std::getenv("TAPCLIMB_DATA_DIR");
  return !o.dataDir.empty() || (env && *env);
}

// Autoplayed rounds; with a screenshot file, frame N, which must come before the rounds end.
int RunAutoplay(const Options& o) {
  std::optional<ScratchDataFolder> scratch;
  if (!DataFolderGiven(o)) {
    scratch.emplace();
    if (!scratch->ok()) {
      std::fprintf(stderr, "tapclimb: error: cannot make a temporary data folder for the autoplay\n");
      return 1;
    }
  }
  game::AutoplayOptions a;
  a.rounds = o.autoplayRounds;
  a.seed = o.seed.value_or(1);
  a.errorRate = o.errorRate;
  a.tapDelay = o.tapDelay;
  bool shot = false, saved = false;
  int lastFrame = 0;
  auto onFrame = [&](engine::Engine& e) {
    lastFrame = e.frameCount();
    if (!o.screenshot.empty() && !shot && e.frameCount() >= o.frames) {
      shot = true;
      saved = WriteScreenshot(e, o.screenshot);
    }
  };
  game::RunAutoplay(a, std::cout, onFrame);
  if (!o.screenshot.empty() && !shot) {
    std::fprintf(stderr,
                 "tapclimb: error: no screenshot: frame %d never came, the rounds ended at frame %d "
                 "(ask for an earlier --frames or more --autoplay rounds)\n",
                 o.frames, lastFrame);
    return 1;
  }
  return o.screenshot.empty() || saved ? 0 : 1;
}

}  // namespace

int RunHeadless(const Options& o) {
  if (o.autoplayRounds > 0) return RunAutoplay(o);
  engine::Engine e;
  e.SetTargetFrameRate(kFrameRate);
  e.LoadScene(game::BuildGameScene);
  int status = 0;
  auto shoot = [&](engine::Engine& eng) {
    if (!o.screenshot.empty() && eng.frameCount() == o.frames && !WriteScreenshot(eng, o.screenshot)) status = 1;
  };
  shoot(e);  // frame 0: the scene as loaded
  engine::NullBackend backend(o.frames);
  backend.SetOnFrame(shoot);
  e.Run(backend);
  std::printf("headless: %d frames, %.2f s of game time\n", e.frameCount(), e.time());
  return status;
}

int Run(const Options& o) {
  if (!o.headless) {
    if (auto status = RunWindow(o)) return *status;
    // No display: one autoplayed round instead, with a picture of it in the data folder.
    Options fallback = o;
    if (fallback.autoplayRounds == 0) fallback.autoplayRounds = 1;
    if (fallback.screenshot.empty()) fallback.screenshot = (os::DataFolder() / "headless-round.png").string();
    return RunHeadless(fallback);
  }
  return RunHeadless(o);
}

}  // namespace app
