#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"

namespace kuv {

void KuvDcAgent::dcStart(const std::string& uniqueKey, const std::string& platform,
                         int dcServerNode) {
  started_ = true;
  uniqueKey_ = uniqueKey;
  platform_ = platform;
  serverNode_ = dcServerNode;
}

void KuvDcAgent::initWithUrl(const std::string& url) { url_ = url; }

}  // namespace kuv
