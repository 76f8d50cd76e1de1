/*
 * Carries a push token from the system's registration to the game server. The token and the game
 * user id may arrive in either order, so the token is first stored in the user defaults, and the
 * entry point that finds both known makes the upload. The paths meet in the two-argument
 * registeredOnKuvServer, which builds one form POST from the notification settings, the user id
 * and the token, starts it, and then removes the stored token. Settings, user id and device facts
 * come from process-wide singletons.
 */
#include "native/JXKuvKit/KuvLib/KuvNotification.h"

#include <cstdlib>
#include <memory>

#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/KuvConfigManager.h"
#include "native/JXKuvKit/KuvLib/KuvEnvironment.h"
#include "native/JXKuvKit/KuvLib/KuvMetaHive.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "native/JXKuvKit/KuvLib/Network.h"
#include "platform/os/Application.h"
#include "platform/os/Log.h"
#include "platform/os/UserDefaults.h"

namespace kuv {
namespace {

// Gives an entry as text whatever its JSON type. Settings that are no object, a missing key and a
// null value all answer "" with present false, so a caller can tell an absent entry from an empty
// text.
std::string EntryText(const Dictionary& settings, const char* key, bool* present) {
  *present = false;
  if (!settings.is_object()) return "";
  auto it = settings.find(key);
  if (it == settings.end() || it->is_null()) return "";
  *present = true;
  return JsonOperation::description(*it);
}

}  // namespace

void KuvNotification::registeredOnApns() {
  const auto& settings = KuvConfigManager::getInstance().getNotificationConfig();
  if (!settings) {
    os::Log("notification config is nil,return.");
    return;
  }
  bool present = false;
  const std::string open = EntryText(*settings, "is_open", &present);
  // A missing entry reads as "" and stops here too, so registration needs an explicit "1" or
  // "true".
  if (open != "1" && open != "true") return;
  os::Log("registerForRemoteNotificationTypes start.");
  // strtof reads the leading number, so "10.3.1" becomes 10.3 and counts as newer than 8, where a
  // comparison of texts would put "10" before "8". A text without a number gives 0 and takes the
  // older call.
  if (std::strtof(KuvMetaInfo::getInstance().getDeviceVersion().c_str(), nullptr) < 8.0f) {
    os::Application::RegisterForRemoteNotificationTypes(kNotificationTypes);
    return;
  }
  os::Application::RegisterUserNotificationSettings(kNotificationTypes);
  os::Application::RegisterForRemoteNotifications();
}

namespace {

std::string SizeText(const std::string& token) {
  return "(" + std::to_string(token.size()) + " characters)";
}

}  // namespace

void KuvNotification::registeredOnKuvServerWithToken(const std::string& token) {
  // A push token addresses this device: the log gets its length only.
  os::Log("My sToken is:" + SizeText(token));
  // Cuts the first and last character, whatever they are: "<ab cd>" becomes "ab cd". Fewer than
  // two characters give an empty token. Inner spaces stay until the upload strips them.
  const std::string inner = token.size() >= 2 ? token.substr(1, token.size() - 2) : "";
  os::Log("My format token is:" + SizeText(inner));
  // Stored before the user id is looked at, so that a token arriving ahead of the user waits for
  // one of the later calls.
  os::UserDefaults::Standard().SetString(kTokenKey, inner);
  const auto& user = KuvMetaHive::getInstance().gameUserId;
  if (user) {
    os::Log("registeredOnKuvServerWithToken start!");
    registeredOnKuvServer(*user, inner);
  } else {
    os::Log("registeredOnKuvServerWithToken::game user id is null");
  }
}

void KuvNotification::registeredOnKuvServerWithUser(const std::string& gameUserId) {
  const auto token = os::UserDefaults::Standard().StringForKey(kTokenKey);
  if (!token) {
    os::Log("registeredOnKuvServerWithUser::token is null");
    return;
  }
  os::Log("registeredOnKuvServerWithUser start!");
  registeredOnKuvServer(gameUserId, *token);
}

void KuvNotification::registeredOnKuvServer() {
  const auto& user = KuvMetaHive::getInstance().gameUserId;
  if (!user) {
    os::Log("registeredOnKuvServer::game user id is null");
    return;
  }
  const auto token = os::UserDefaults::Standard().StringForKey(kTokenKey);
  if (!token) {
    os::Log("registeredOnKuvServer::token is null");
    return;
  }
  os::Log("registeredOnKuvServer start!");
  registeredOnKuvServer(*user, *token);
}

void KuvNotification::registeredOnKuvServer(const std::string& gameUserId,
                                            const std::string& token) {
  const auto& settings = KuvConfigManager::getInstance().getNotificationConfig();
  // Returning here leaves the stored token in place, so a later call can still upload it.
  if (!settings) {
    os::Log("notification config is nil,return.");
    return;
  }
  bool present = false;
  const std::string sandbox = EntryText(*settings, "sandbox", &present);
  // An absent entry, "0" and "false" send false; any other text, even an empty one that is
  // present, sends true.
  const char* word = !present || sandbox == "0" || sandbox == "false" ? "false" : "true";
  os::Log(std::string("registeredOnKuvServer::sandbox=") + word);

  std::string compact;
  for (char c : token)
    if (c != ' ') compact.push_back(c);
  // Every part is escaped: a stored id or token holding "/", "?" or "&" must not reshape the
  // address or the form (ids and hex tokens come out unchanged).
  const std::string url = KuvEnvironment::getServerAddress() + "/app_" +
                          Network::urlencode(KuvMetaHive::getInstance().getKuvAppId().value_or("")) +
                          "/user_" + Network::urlencode(gameUserId) + "/token?random=" +
                          std::to_string(KuvConfigManager::randomRequestNumber()) +
                          "&sandbox=" + word;
  const std::string body = "udid=" + Network::urlencode(KuvMetaInfo::getInstance().getUdid()) +
                           "&user_token=" + Network::urlencode(compact) +
                           "&bundle_id=" + Network::urlencode(os::Application::BundleIdentifier());
  os::Log("token=" + SizeText(token) + ",sToken=" + SizeText(compact));

  // A fresh Network without a delegate: the request runs to its end on its own.
  Network().sendRequestStringPost(url, body, nullptr);
  os::UserDefaults::Standard().RemoveObjectForKey(kTokenKey);
}

void KuvNotification::clearNotificationAndBadge() {
  // On iOS a badge that changes to 0 also clears the delivered notifications; the step through 1
  // makes it a change even when the badge already shows 0.
  os::Application::SetIconBadgeNumber(1);
  os::Application::SetIconBadgeNumber(0);
}

}  // namespace kuv
