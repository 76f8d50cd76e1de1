#pragma once
#include <string>

#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

// Remote (push) notifications for the game service: registers the application when the remote
// configuration switches notifications on, and uploads a stored push token for the game user.
class KuvNotification : public KuvSingleton<KuvNotification> {
 public:
  void registeredOnApns();
  void registeredOnKuvServerWithToken(const std::string& token);
  void registeredOnKuvServerWithUser(const std::string& gameUserId);
  void registeredOnKuvServer();
  void registeredOnKuvServer(const std::string& gameUserId, const std::string& token);
  void clearNotificationAndBadge();

  static constexpr const char* kTokenKey = "kuv_token";
  static constexpr int kNotificationTypes = 7;  // badge, sound, alert
};

}  // namespace kuv
