#pragma once
#include <string>
#include <vector>

namespace os {

// The application's bundle facts (from the settings, "bundle.*") and the system calls the
// application makes on itself. There is no push service on the desktop: registrations are
// recorded, in order, so that callers and tests can see what was asked.
class Application {
 public:
  static std::string BundleIdentifier();  // "CFBundleIdentifier"
  static std::string DisplayName();       // "CFBundleDisplayName"
  static std::string ShortVersion();      // "CFBundleShortVersionString"

  static void SetIconBadgeNumber(int number);
  static int IconBadgeNumber();

  // Notification type bits: badge 1, sound 2, alert 4.
  static void RegisterForRemoteNotificationTypes(int types);
  static void RegisterUserNotificationSettings(int types);
  static void RegisterForRemoteNotifications();
  // "types:7", "settings:7", "remote" for the three calls above.
  static std::vector<std::string> NotificationRegistrations();
  static void ClearNotificationRegistrations();
};

}  // namespace os
