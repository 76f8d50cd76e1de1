#pragma once
#include <memory>
#include <string>

#include "platform/engine/Animator.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/ui/Image.h"

namespace game {

// Draws an animator's boolean: the image on the same object takes one look while it is true and
// the other while it is false (hearts full or lost, pattern markers done or waiting).
class AnimatorLook : public engine::MonoBehaviour {
 public:
  std::string Bool;
  std::shared_ptr<engine::Sprite> SpriteWhenTrue, SpriteWhenFalse;  // none: the sprite stays
  float AlphaWhenTrue = 1, AlphaWhenFalse = 1;

  void LateUpdate() override;
};

}  // namespace game
