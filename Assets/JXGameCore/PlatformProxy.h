#pragma once
// The device services the engine does not give: the system language, the share sheet, another
// application's store page, local notifications, a native dialog with its answer, and screen
// recording. The static calls reach the one PlatformProxy singleton, whose platform object (made
// on first use, kept for the life of the process) talks to the native platform proxy.
//
//   jx::PlatformProxy::Share("Climb with me!", "", "https://...");
//   jx::PlatformProxy::ShowDialog([](int button) { ... }, "Title", "Message", "Cancel", "OK", "");
//
// After the application's quit message every call does nothing and answers a neutral value
// (false, the engine's own language).
#include <functional>
#include <memory>
#include <string>

#include "Assets/JXGameCore/DateTime.h"
#include "Assets/JXGameCore/Singleton.h"

namespace jx {

class PlatformProxyPlatform;

class PlatformProxy : public Singleton<PlatformProxy> {
 public:
  // The method the native side's dialog answer is sent to.
  static constexpr const char* kCallbackMethod = "JXPlatformProxyCallback";
  // The object that carries the singleton; dialogs name it so that their answer comes back here.
  static std::string CarrierName();

  PlatformProxy();
  ~PlatformProxy() override;

  static void ClearNotifications();
  // Nothing is scheduled unless the fire date (local time) lies after now.
  static void ScheduleNotification(const std::string& text, const DateTime& fireDate, bool repeatDaily);
  // Today at hour:00:00 local time; an hour already passed today schedules nothing.
  static void ScheduleDailyNotification(const std::string& text, int hour, bool repeatDaily);
  static void Share(const std::string& text, const std::string& imagePath, const std::string& url);
  static void OpenApp(const std::string& identifier, bool inApplication);
  static void RegisterNotificationSettings();
  // The callback gets the pressed button: 0 cancel, 1 the first other, 2 the second. It replaces
  // any earlier one and stays stored, so every later answer reaches it. An empty first other
  // label leaves out the second as well.
  static void ShowDialog(std::function<void(int)> callback, const std::string& title,
                         const std::string& message, const std::string& cancel,
                         const std::string& other1, const std::string& other2);
  static void StartRecording();
  static void StopRecording();
  static void ShowRecording();
  static bool IsRecordingAvailable();
  // Captures the screen into the data folder, then shares that picture with the text and link
  // one second of game time later.
  static void ShareScreenshot(const std::string& text, const std::string& url);
  static constexpr const char* kScreenshotFile = "platform_proxy_screenshot.png";
  static constexpr float kScreenshotShareDelaySeconds = 1.0f;
  // The engine's language value (Application::systemLanguage), or 41 (traditional Chinese) when
  // the device's current language says so.
  static int GetSystemLanguage();

  // The receiver of the native side's messages: "dialog,<button>".
  void JXPlatformProxyCallback(const std::string& message);

  void Awake() override;

  // The platform object, made on first use and kept for the life of the process.
  PlatformProxyPlatform& Platform();

 private:
  bool platformMade_ = false;
  std::unique_ptr<PlatformProxyPlatform> platform_;
  std::function<void(int)> dialogCallback_;
};

}  // namespace jx
