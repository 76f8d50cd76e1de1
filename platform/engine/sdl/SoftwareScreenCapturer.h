#pragma once
// Captures the game's screen for ScreenCapture with the software renderer: the current scene
// drawn at the logical screen size into a picture, written as PNG. Needs no display, so the
// window and the headless runner can both attach one while they run.
#include "platform/engine/ScreenCapture.h"

namespace engine::sdl {

class SoftwareScreenCapturer : public ScreenCapturer {
 public:
  SoftwareScreenCapturer() { ScreenCapture::Attach(this); }
  ~SoftwareScreenCapturer() override { ScreenCapture::Detach(this); }
  SoftwareScreenCapturer(const SoftwareScreenCapturer&) = delete;
  SoftwareScreenCapturer& operator=(const SoftwareScreenCapturer&) = delete;

  bool Capture(const std::filesystem::path& path) override;
};

}  // namespace engine::sdl
