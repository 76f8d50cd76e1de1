#include "app/Runner.h"

#include <cstdio>
#include <string>

#include "game/GameScene.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SdlBackend.h"
#include "platform/engine/sdl/SoftwareCanvas.h"

namespace app {

std::optional<int> RunWindow(const Options&) {
  std::string error;
  auto backend = engine::sdl::SdlBackend::Open({}, error);
  if (!backend) {
    std::fprintf(stderr, "tapclimb: no display (%s); running headless\n", error.c_str());
    return std::nullopt;
  }
  // The engine goes before its backend, which the quit at its end still uses.
  engine::Engine e;
  e.SetTargetFrameRate(60);
  e.LoadScene(game::BuildGameScene);
  e.Run(*backend);
  return 0;
}

int RunHeadless(const Options& o) {
  engine::Engine e;
  e.LoadScene(game::BuildGameScene);
  const float step = 1.0f / 60.0f;
  for (int i = 0; i < o.frames && !e.quitRequested(); ++i) e.Step(step);
  int status = 0;
  if (!o.screenshot.empty()) {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    engine::sdl::SoftwareCanvas canvas(w, h);
    std::string error = canvas.error();
    bool saved = false;
    if (canvas.ok()) {
      engine::sdl::SceneRenderer renderer(canvas.renderer(), w, h);
      renderer.Render();
      saved = canvas.SavePng(o.screenshot, error);
    }
    if (saved) {
      std::printf("screenshot of frame %d (%dx%d) written to %s\n", e.frameCount(), w, h, o.screenshot.c_str());
    } else {
      std::fprintf(stderr, "tapclimb: cannot write the screenshot %s: %s\n", o.screenshot.c_str(), error.c_str());
      status = 1;
    }
  }
  std::printf("headless: %d frames, %.2f s of game time\n", e.frameCount(), e.time());
  e.Quit();
  return status;
}

int Run(const Options& o) {
  if (!o.headless)
    if (auto status = RunWindow(o)) return *status;
  return RunHeadless(o);
}

}  // namespace app
