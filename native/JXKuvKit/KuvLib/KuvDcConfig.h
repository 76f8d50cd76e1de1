#pragma once
#include <mutex>
#include <optional>
#include <string>

#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

// The analytics settings that the agent, the worker and the upload share: the collector URL, the
// unique key sent with every batch and the platform word of every event. The worker reads them
// while the main thread may replace the URL: every read gives a whole text.
class KuvDcConfig : public KuvSingleton<KuvDcConfig> {
 public:
  static std::string getDcVer() { return "1.0.0"; }

  std::optional<std::string> m_url() const;
  void setM_url(std::optional<std::string> url);
  std::optional<std::string> m_uniqueKey() const;
  bool hasUniqueKey() const;  // a non-empty key, looked at without a copy
  void setM_uniqueKey(std::optional<std::string> key);
  std::optional<std::string> m_platform() const;
  void setM_platform(std::optional<std::string> platform);

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> url_, uniqueKey_, platform_;
};

}  // namespace kuv
