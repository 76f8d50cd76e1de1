#pragma once
#include <string>

namespace kuv {

// What the analytics agent is started with.
struct DcConfigParams {
  std::string uniqueKey;  // product key
  std::string platform;
  int dcServerNode = 0;  // selects the collector, apart from the REST service node
};

}  // namespace kuv
