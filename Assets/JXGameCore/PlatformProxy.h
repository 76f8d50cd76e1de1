#pragma once
#include "platform/engine/Application.h"

namespace jx {

// Facts and services of the phone platform.
class PlatformProxy {
 public:
  static int GetSystemLanguage() { return static_cast<int>(engine::Application::systemLanguage()); }
};

}  // namespace jx
