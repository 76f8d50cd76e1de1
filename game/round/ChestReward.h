#pragma once

namespace game {

// What a chest gives when it is tapped open.
enum ChestReward : int {
  DoubleScore = 0,
  ExtraHeart = 1,
  AutoRun = 2,
  OneSide = 3,
  Shield = 4,
};

}  // namespace game
