/*
 * Answers bundle questions from the settings and keeps the badge number and the notification
 * registrations in process memory. The registration calls go through Record, which appends a line
 * to one shared list. One mutex guards both the badge and the list.
 */
#include "platform/os/Application.h"

#include <mutex>

#include "platform/os/Settings.h"

namespace os {
namespace {

std::mutex g_mutex;
int g_badge = 0;
std::vector<std::string> g_registrations;

void Record(std::string what) {
  // Record takes the lock itself and std::mutex is not recursive, so a caller must not already
  // hold it.
  std::lock_guard lock(g_mutex);
  g_registrations.push_back(std::move(what));
}

}  // namespace

std::string Application::BundleIdentifier() { return Settings::Text("bundle.identifier"); }
std::string Application::DisplayName() { return Settings::Text("bundle.display_name"); }
std::string Application::ShortVersion() { return Settings::Text("bundle.short_version"); }

void Application::SetIconBadgeNumber(int number) {
  std::lock_guard lock(g_mutex);
  g_badge = number;
}

int Application::IconBadgeNumber() {
  std::lock_guard lock(g_mutex);
  return g_badge;
}

void Application::RegisterForRemoteNotificationTypes(int types) {
  Record("types:" + std::to_string(types));
}

void Application::RegisterUserNotificationSettings(int types) {
  Record("settings:" + std::to_string(types));
}

void Application::RegisterForRemoteNotifications() { Record("remote"); }

std::vector<std::string> Application::NotificationRegistrations() {
  std::lock_guard lock(g_mutex);
  // The copy is made under the lock, so later registrations or a clear do not alter the caller's
  // list.
  return g_registrations;
}

void Application::ClearNotificationRegistrations() {
  std::lock_guard lock(g_mutex);
  g_registrations.clear();
}

}  // namespace os
