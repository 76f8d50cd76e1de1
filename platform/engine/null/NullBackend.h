#pragma once
#include <functional>

#include "platform/engine/Backend.h"

namespace engine {

// Headless: no window, no devices, and a clock that only moves when the loop sleeps, so a run
// takes as long as its computation and repeats exactly. With a target frame rate, Engine::Run
// on it steps exactly one frame's time per frame.
//
//   NullBackend backend(600);          // stop after 600 frames
//   backend.SetInput(scriptedPlayer);  // before each frame, where a window delivers input
//   backend.SetOnFrame(takePicture);   // after each frame, where a window draws it
//   engine.SetTargetFrameRate(60);
//   engine.Run(backend);
class NullBackend : public Backend {
 public:
  using Hook = std::function<void(Engine&)>;

  // Stops the loop after that many frames (negative: only when the game asks to quit).
  explicit NullBackend(int maxFrames = -1) : maxFrames_(maxFrames) {}
  void SetInput(Hook input) { input_ = std::move(input); }
  void SetOnFrame(Hook onFrame) { onFrame_ = std::move(onFrame); }

  void PollEvents(Engine& engine) override;
  void Render(Engine& engine) override;
  double Now() override { return now_; }
  void Sleep(double seconds) override { now_ += seconds; }
  int rendered() const { return rendered_; }

 private:
  int maxFrames_;
  int rendered_ = 0;
  double now_ = 0;
  Hook input_;
  Hook onFrame_;
};

}  // namespace engine
