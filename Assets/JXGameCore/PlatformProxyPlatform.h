#pragma once
#include <string>

#include "Assets/JXGameCore/DateTime.h"

namespace jx {

// What PlatformProxy asks of the platform it runs on. The calls return at once; a dialog's
// answer comes back later through the engine's send-message call (PlatformProxy's receiver).
class PlatformProxyPlatform {
 public:
  virtual ~PlatformProxyPlatform() = default;
  virtual void ClearNotifications() = 0;
  virtual void ScheduleNotification(const std::string& text, const DateTime& fireDate, bool repeatDaily) = 0;
  virtual void Share(const std::string& text, const std::string& imagePath, const std::string& url) = 0;
  virtual void OpenApp(const std::string& identifier, bool inApplication) = 0;
  virtual void RegisterNotificationSettings() = 0;
  virtual void ShowDialog(const std::string& title, const std::string& message, const std::string& cancel,
                          const std::string& other1, const std::string& other2) = 0;
  virtual void StartRecording() = 0;
  virtual void StopRecording() = 0;
  virtual void ShowRecording() = 0;
  virtual bool IsRecordingAvailable() = 0;
  // The device's first preferred language tag ("en-US", "zh-Hant-TW").
  virtual std::string GetCurrentLanguage() = 0;
};

}  // namespace jx
