/*
 * Draws the current scene into a temporary canvas of the logical screen size and saves it as a
 * PNG, logging the reason on failure.
 */
#include "platform/engine/sdl/SoftwareScreenCapturer.h"

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"

namespace engine::sdl {

bool SoftwareScreenCapturer::Capture(const std::filesystem::path& path) {
  const int w = Screen::width(), h = Screen::height();
  SoftwareCanvas canvas(w, h);
  // Starts as the canvas's own reason, so that the log below has it when SavePng is not reached.
  std::string error = canvas.error();
  if (canvas.ok()) {
    SceneRenderer renderer(canvas.renderer(), w, h);
    renderer.Render();
    if (canvas.SavePng(path, error)) return true;
  }
  Debug::LogError("CaptureScreenshot: cannot write " + path.string() + ": " + error);
  return false;
}

}  // namespace engine::sdl
