#pragma once
#include <optional>
#include <string>

#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

// The front of the analytics pipeline. So far it only keeps what the environment starts it with
// and the collector address the remote configuration gives; events, the queue and the upload
// worker come with the analytics pipeline.
class KuvDcAgent : public KuvSingleton<KuvDcAgent> {
 public:
  void dcStart(const std::string& uniqueKey, const std::string& platform, int dcServerNode);
  void initWithUrl(const std::string& url);

  bool started() const { return started_; }
  const std::string& uniqueKey() const { return uniqueKey_; }
  const std::string& platform() const { return platform_; }
  int serverNode() const { return serverNode_; }
  const std::optional<std::string>& url() const { return url_; }

 private:
  bool started_ = false;
  std::string uniqueKey_;
  std::string platform_;
  int serverNode_ = 0;
  std::optional<std::string> url_;
};

}  // namespace kuv
