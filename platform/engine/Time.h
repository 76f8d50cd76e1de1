#pragma once
#include "platform/engine/Engine.h"

namespace engine {

// Game time of the current engine.
struct Time {
  static float time() { return Engine::Current().time(); }
  static float deltaTime() { return Engine::Current().deltaTime(); }
  static int frameCount() { return Engine::Current().frameCount(); }
};

}  // namespace engine
