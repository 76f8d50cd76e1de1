#pragma once
// The phone's local notifications. The desktop shows none: each one presented or scheduled is
// recorded in memory, in order, and logged (its fire date, never its text), so that callers and
// tests see what was asked. Presenting one with a badge number sets the application's badge
// (a negative number clears it, as on the phone).
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace os {

struct LocalNotification {
  std::string alertBody;
  std::optional<std::chrono::system_clock::time_point> fireDate;
  int applicationIconBadgeNumber = 0;
  bool hasAction = false;
  int repeatCalendar = 0;  // 0: none; 2 the Chinese calendar, as the engine numbers calendars
  int repeatInterval = 0;  // 0: none; 16 a day
  std::string soundName;
};

class LocalNotifications {
 public:
  static constexpr const char* kDefaultSound = "UILocalNotificationDefaultSoundName";

  static void PresentNow(const LocalNotification& notification);
  static void Schedule(const LocalNotification& notification);
  static void CancelAll();
  static void ClearDelivered();

  static std::vector<LocalNotification> Scheduled();
  static std::vector<LocalNotification> Delivered();
};

}  // namespace os
