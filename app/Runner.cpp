#include "app/Runner.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "game/Autoplay.h"
#include "game/GameScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SdlBackend.h"
#include "platform/engine/sdl/SdlDesktop.h"
#include "platform/engine/sdl/SoftwareScreenCapturer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "platform/os/DataFolder.h"

namespace app {

std::optional<int> RunWindow(const Options&) {
  std::string error;
  auto backend = engine::sdl::SdlBackend::Open({}, error);
  if (!backend) {
    std::fprintf(stderr, "tapclimb: no display (%s); running headless\n", error.c_str());
    return std::nullopt;
  }
  // Dialogs show over the window and links open in the desktop's browser while it is open.
  engine::sdl::SdlDesktop desktop(backend->window());
  engine::sdl::SoftwareScreenCapturer capturer;
  // The engine goes before its backend, which the quit at its end still uses.
  engine::Engine e;
  e.SetTargetFrameRate(60);
  e.LoadScene(game::BuildGameScene);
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
    std::fprintf(stderr, "tapclimb: cannot write the screenshot %s: %s\n", file.c_str(), error.c_str());
  return saved;
}

// Autoplayed rounds; with a screenshot file, frame N (or the last one, if the rounds end first).
int RunAutoplay(const Options& o) {
  game::AutoplayOptions a;
  a.rounds = o.autoplayRounds;
  a.seed = o.seed.value_or(1);
  a.errorRate = o.errorRate;
  a.tapDelay = o.tapDelay;
  bool shot = false, saved = false;
  auto onFrame = [&](engine::Engine& e) {
    if (!o.screenshot.empty() && !shot && e.frameCount() >= o.frames) {
      shot = true;
      saved = WriteScreenshot(e, o.screenshot);
    }
  };
  std::fflush(stdout);
  game::RunAutoplay(a, std::cout, onFrame);
  std::cout.flush();
  if (!o.screenshot.empty() && !shot) {
    // The rounds ended before frame N: show where they ended.
    engine::Engine e;
    e.LoadScene(game::BuildGameScene);
    e.Step(1.0f / 60.0f);
    saved = WriteScreenshot(e, o.screenshot);
    e.Quit();
  }
  return o.screenshot.empty() || saved ? 0 : 1;
}

}  // namespace

int RunHeadless(const Options& o) {
  if (o.autoplayRounds > 0) return RunAutoplay(o);
  engine::Engine e;
  e.LoadScene(game::BuildGameScene);
  const float step = 1.0f / 60.0f;
  for (int i = 0; i < o.frames && !e.quitRequested(); ++i) e.Step(step);
  int status = 0;
  if (!o.screenshot.empty() && !WriteScreenshot(e, o.screenshot)) status = 1;
  std::printf("headless: %d frames, %.2f s of game time\n", e.frameCount(), e.time());
  e.Quit();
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
