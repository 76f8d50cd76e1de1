#pragma once
#include <memory>

#include "platform/engine/Sprite.h"

namespace content {

// White particle pictures that effects tint with their renderer's colour.
class EffectArt {
 public:
  static std::shared_ptr<engine::Sprite> Puff();    // soft round glow
  static std::shared_ptr<engine::Sprite> Spark();   // four-pointed star
  static std::shared_ptr<engine::Sprite> Ring();    // thin circle
  static std::shared_ptr<engine::Sprite> Blob();    // solid drop with a dark rim
  static std::shared_ptr<engine::Sprite> Slash();   // crescent swing, cutting to the right
  static std::shared_ptr<engine::Sprite> Burst();   // many-pointed impact star
  static std::shared_ptr<engine::Sprite> Bubble();  // the shield's sphere, centred on the pivot
};

}  // namespace content
