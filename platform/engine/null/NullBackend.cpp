/*
 * Rendering counts frames; once a non-negative limit is reached, the next poll requests quit
 * instead of running input.
 */
#include "platform/engine/null/NullBackend.h"

#include "platform/engine/Engine.h"

namespace engine {

void NullBackend::PollEvents(Engine& engine) {
  if (maxFrames_ >= 0 && rendered_ >= maxFrames_) {
    engine.RequestQuit();
    return;
  }
  if (input_) input_(engine);
}

void NullBackend::Render(Engine& engine) {
  ++rendered_;
  if (onFrame_) onFrame_(engine);
}

}  // namespace engine
