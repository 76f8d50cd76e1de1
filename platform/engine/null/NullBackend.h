#pragma once
#include "platform/engine/Backend.h"

namespace engine {

// Headless: no window, no devices, and a clock that only moves when the loop sleeps, so a run
// takes as long as its computation and repeats exactly.
class NullBackend : public Backend {
 public:
  // Stops the loop after that many frames (0: never).
  explicit NullBackend(int maxFrames = 0) : maxFrames_(maxFrames) {}
  void PollEvents(Engine& engine) override;
  void Render(Engine&) override { ++rendered_; }
  double Now() override { return now_; }
  void Sleep(double seconds) override { now_ += seconds; }
  int rendered() const { return rendered_; }

 private:
  int maxFrames_;
  int rendered_ = 0;
  double now_ = 0;
};

}  // namespace engine
