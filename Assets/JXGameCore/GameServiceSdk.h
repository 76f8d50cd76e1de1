#pragma once
#include <string>

namespace jx {

// The game-service SDK as the game sees it.
class GameServiceSdk {
 public:
  static void TrackEvent(const std::string& /*category*/, const std::string& /*subCategory*/,
                         const std::string& /*status*/) {}
};

}  // namespace jx
