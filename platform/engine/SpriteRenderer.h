#pragma once
#include <memory>
#include <string>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform, ordered by sorting layer, then sorting order.
class SpriteRenderer : public MonoBehaviour {
 public:
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  std::string sortingLayerName = "Default";
  bool flipX = false;
  bool flipY = false;
};

}  // namespace engine
