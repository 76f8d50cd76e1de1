#pragma once
#include <string>

#include "platform/engine/Application.h"

namespace jx {

// Facts and services of the phone platform.
class PlatformProxy {
 public:
  static int GetSystemLanguage() { return static_cast<int>(engine::Application::systemLanguage()); }
  // The system share sheet with a text, a picture file (may be empty) and a link.
  static void Share(const std::string& text, const std::string& imagePath, const std::string& url) {
    lastShare() = text + "|" + imagePath + "|" + url;
  }
  // The store page of an application, inside the game or in the store.
  static void OpenApp(const std::string& appId, bool inApp) { lastOpenedApp() = appId + (inApp ? "|in" : "|out"); }
  static std::string& lastShare() {
    static std::string s;
    return s;
  }
  static std::string& lastOpenedApp() {
    static std::string s;
    return s;
  }
};

}  // namespace jx
