#include "platform/engine/null/NullBackend.h"

#include "platform/engine/Engine.h"

namespace engine {

void NullBackend::PollEvents(Engine& engine) {
  if (maxFrames_ > 0 && rendered_ >= maxFrames_) engine.RequestQuit();
}

}  // namespace engine
