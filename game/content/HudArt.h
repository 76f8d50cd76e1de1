#pragma once
#include <memory>

#include "platform/engine/Sprite.h"

namespace content {

// The round's buttons and hearts. Left and right carry the colours of left and right monsters.
class HudArt {
 public:
  static std::shared_ptr<engine::Sprite> PauseButton();
  static std::shared_ptr<engine::Sprite> LeftButton();
  static std::shared_ptr<engine::Sprite> RightButton();
  static std::shared_ptr<engine::Sprite> HeartFull();
  static std::shared_ptr<engine::Sprite> HeartEmpty();
};

}  // namespace content
