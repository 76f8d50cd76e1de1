#pragma once

namespace engine {

class Engine;

// What the real-time loop runs on: a window and devices, or nothing at all (headless).
class Backend {
 public:
  virtual ~Backend() = default;
  // Feeds input and window events; may ask the engine to quit, pause or resume.
  virtual void PollEvents(Engine& engine) = 0;
  virtual void Render(Engine& engine) = 0;
  virtual double Now() = 0;  // seconds, monotonic
  virtual void Sleep(double seconds) = 0;
  // While paused: block until something happens (or a short while passes).
  virtual void WaitEvents(Engine& engine) { PollEvents(engine); Sleep(0.05); }
};

}  // namespace engine
