#pragma once
#include "Assets/JXGameCore/PlatformProxyPlatform.h"

namespace jx {

// The phone's platform object: notifications through the engine's local notifications, the rest
// through the C entry points of the native platform proxy (texts passed as zero-terminated UTF-8,
// a returned text freed with the C allocator after it has been copied).
class IosPlatformProxyPlatform : public PlatformProxyPlatform {
 public:
  // Repeat calendar and interval of a daily notification, as the engine numbers them.
  static constexpr int kChineseCalendar = 2;
  static constexpr int kDayInterval = 16;

  void ClearNotifications() override;
  void ScheduleNotification(const std::string& text, const DateTime& fireDate, bool repeatDaily) override;
  void Share(const std::string& text, const std::string& imagePath, const std::string& url) override;
  void OpenApp(const std::string& identifier, bool inApplication) override;
  void RegisterNotificationSettings() override;
  void ShowDialog(const std::string& title, const std::string& message, const std::string& cancel,
                  const std::string& other1, const std::string& other2) override;
  void StartRecording() override;
  void StopRecording() override;
  void ShowRecording() override;
  bool IsRecordingAvailable() override;
  std::string GetCurrentLanguage() override;
};

}  // namespace jx
