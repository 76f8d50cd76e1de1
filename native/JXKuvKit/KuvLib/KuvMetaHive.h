#pragma once
#include <optional>
#include <string>

#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

// The service application id, the application secret and the game user id of the process.
// The secret is never logged.
class KuvMetaHive : public KuvSingleton<KuvMetaHive> {
 public:
  void KuvMetaHiveInit(std::optional<std::string> kuvAppId, std::optional<std::string> kuvAppSecret);
  const std::optional<std::string>& getKuvAppId() const { return kuvAppId; }
  const std::optional<std::string>& getKuvAppSecret() const { return kuvAppSecret; }

  std::optional<std::string> kuvAppId;
  std::optional<std::string> kuvAppSecret;
  std::optional<std::string> gameUserId;

  void setGameUserId(std::optional<std::string> id) { gameUserId = std::move(id); }
};

}  // namespace kuv
