/*
 * Replaces application id and secret together, moving both arguments in and leaving the game user
 * id unchanged.
 */
#include "native/JXKuvKit/KuvLib/KuvMetaHive.h"

namespace kuv {

void KuvMetaHive::KuvMetaHiveInit(std::optional<std::string> appId,
                                  std::optional<std::string> appSecret) {
  kuvAppId = std::move(appId);
  kuvAppSecret = std::move(appSecret);
}

}  // namespace kuv
