/*
 * Each accessor copies or moves its text under the one mutex, so a caller's copy stays valid while
 * another thread replaces the setting, though two calls in a row may see different states.
 */
#include "native/JXKuvKit/KuvLib/KuvDcConfig.h"

namespace kuv {

std::optional<std::string> KuvDcConfig::m_url() const {
  std::lock_guard lock(mutex_);
  return url_;
}

void KuvDcConfig::setM_url(std::optional<std::string> url) {
  std::lock_guard lock(mutex_);
  url_ = std::move(url);
}

std::optional<std::string> KuvDcConfig::m_uniqueKey() const {
  std::lock_guard lock(mutex_);
  return uniqueKey_;
}

// An unset key and an empty one both give false.
bool KuvDcConfig::hasUniqueKey() const {
  std::lock_guard lock(mutex_);
  return uniqueKey_ && !uniqueKey_->empty();
}

void KuvDcConfig::setM_uniqueKey(std::optional<std::string> key) {
  std::lock_guard lock(mutex_);
  uniqueKey_ = std::move(key);
}

std::optional<std::string> KuvDcConfig::m_platform() const {
  std::lock_guard lock(mutex_);
  return platform_;
}

void KuvDcConfig::setM_platform(std::optional<std::string> platform) {
  std::lock_guard lock(mutex_);
  platform_ = std::move(platform);
}

}  // namespace kuv
