#pragma once
#include <string>
#include <vector>

namespace jx {

// The traits of an AMF3 object as read: whether it takes dynamic members, its class name and its
// sealed member names in order.
struct Amf3Traits {
  bool IsDynamic = false;
  std::string ClassName;
  std::vector<std::string> MemberNames;
};

}  // namespace jx
