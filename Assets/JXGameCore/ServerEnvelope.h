#pragma once
#include <string>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// The AMF3 value one request carries: an array of two, the session map (written as an anonymous
// object) and an array of one command map, which holds the command name and, when there are
// parameters, the parameter map.
class ServerEnvelope {
 public:
  // params is a map or null.
  static Value Build(const Value& sessionMap, const std::string& command, const Value& params);
};

}  // namespace jx
