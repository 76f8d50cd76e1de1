/*
 * Records notifications in two in-memory lists instead of showing them: presenting appends to the
 * delivered list and updates the badge, while scheduling appends to the other list. No timer here
 * moves an entry across when its fire date passes, and cancelling or clearing empties just one
 * list. One mutex guards both lists, and readers get copies.
 */
#include "platform/os/LocalNotifications.h"

#include <algorithm>
#include <ctime>
#include <mutex>

#include "platform/os/Application.h"
#include "platform/os/Log.h"

namespace os {
namespace {

std::mutex g_mutex;
std::vector<LocalNotification> g_scheduled, g_delivered;

std::string LocalText(std::chrono::system_clock::time_point t) {
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&s, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

// The inner block drops the lock before the badge call and the log line, so neither runs while
// g_mutex is held.
void LocalNotifications::PresentNow(const LocalNotification& notification) {
  {
    std::lock_guard lock(g_mutex);
    g_delivered.push_back(notification);
  }
  Application::SetIconBadgeNumber(std::max(0, notification.applicationIconBadgeNumber));
  Log("local notification presented");
}

void LocalNotifications::Schedule(const LocalNotification& notification) {
  {
    std::lock_guard lock(g_mutex);
    g_scheduled.push_back(notification);
  }
  Log("local notification scheduled for " +
      (notification.fireDate ? LocalText(*notification.fireDate) : std::string("now")) +
      (notification.repeatInterval ? ", repeating" : ""));
}

void LocalNotifications::CancelAll() {
  std::lock_guard lock(g_mutex);
  g_scheduled.clear();
}

void LocalNotifications::ClearDelivered() {
  std::lock_guard lock(g_mutex);
  g_delivered.clear();
}

std::vector<LocalNotification> LocalNotifications::Scheduled() {
  std::lock_guard lock(g_mutex);
  return g_scheduled;
}

std::vector<LocalNotification> LocalNotifications::Delivered() {
  std::lock_guard lock(g_mutex);
  return g_delivered;
}

}  // namespace os
