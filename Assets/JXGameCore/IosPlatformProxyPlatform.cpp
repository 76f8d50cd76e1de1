/*
 * Carries out the platform proxy's requests on the phone. Notifications are built here as records
 * and given to the local notification service, while sharing, dialogs, recording and the language
 * query go to native C functions. No state is kept between calls.
 */
#include "Assets/JXGameCore/IosPlatformProxyPlatform.h"

#include <chrono>
#include <cstdlib>

#include "Assets/JXGameCore/PlatformProxy.h"
#include "native/platform/PlatformProxyEntryPoints.h"
#include "platform/os/LocalNotifications.h"

namespace jx {

void IosPlatformProxyPlatform::ClearNotifications() {
  // A notification with badge -1 presented at once is what clears the application's badge.
  os::LocalNotification clear;
  clear.applicationIconBadgeNumber = -1;
  os::LocalNotifications::PresentNow(clear);
  os::LocalNotifications::CancelAll();
  os::LocalNotifications::ClearDelivered();
}

void IosPlatformProxyPlatform::ScheduleNotification(const std::string& text, const DateTime& fireDate,
                                                    bool repeatDaily) {
  // Subtracting date-times ignores their kind, so the fire date must be universal before it is
  // compared with UtcNow. An unspecified kind is read as local time.
  const DateTime fireUtc = fireDate.ToUniversalTime();
  // A moment that is now or already past is dropped without notice, even when a daily repeat was
  // asked for.
  if (fireUtc - DateTime::UtcNow() <= 0) return;
  os::LocalNotification n;
  n.alertBody = text;
  // Ticks are 100 ns, so ten make a microsecond: 10,000,000 ticks after the epoch become 1,000,000
  // microseconds.
  n.fireDate = std::chrono::system_clock::time_point(
      std::chrono::microseconds((fireUtc.Ticks() - DateTime::kUnixEpochTicks) / 10));
  n.applicationIconBadgeNumber = 1;
  n.hasAction = true;
  // Otherwise the calendar and interval keep the record's defaults.
  if (repeatDaily) {
    n.repeatCalendar = kChineseCalendar;
    n.repeatInterval = kDayInterval;
  }
  n.soundName = os::LocalNotifications::kDefaultSound;
  os::LocalNotifications::Schedule(n);
}

void IosPlatformProxyPlatform::Share(const std::string& text, const std::string& imagePath, const std::string& url) {
  PlatformShare(text.c_str(), imagePath.c_str(), url.c_str());
}

void IosPlatformProxyPlatform::OpenApp(const std::string& identifier, bool inApplication) {
  PlatformOpenApp(identifier.c_str(), inApplication);
}

void IosPlatformProxyPlatform::RegisterNotificationSettings() { PlatformRegistNotificationSettings(); }

void IosPlatformProxyPlatform::ShowDialog(const std::string& title, const std::string& message,
                                          const std::string& cancel, const std::string& other1,
                                          const std::string& other2) {
  // The carrier name goes along as a sixth text; if it is a temporary, it lives until the call has
  // returned.
  PlatformShowDialog(title.c_str(), message.c_str(), cancel.c_str(), other1.c_str(), other2.c_str(),
                     PlatformProxy::CarrierName().c_str());
}

void IosPlatformProxyPlatform::StartRecording() { PlatformStartRecording(); }
void IosPlatformProxyPlatform::StopRecording() { PlatformStopRecording(); }
void IosPlatformProxyPlatform::ShowRecording() { PlatformDisplayRecordingContent(); }
bool IosPlatformProxyPlatform::IsRecordingAvailable() { return PlatformIsRecordingAvailable(); }

std::string IosPlatformProxyPlatform::GetCurrentLanguage() {
  char* native = PlatformGetCurrentLanguage();
  // Copied before the native block is freed; null gives an empty language.
  std::string language = native ? native : "";
  std::free(native);
  return language;
}

}  // namespace jx
