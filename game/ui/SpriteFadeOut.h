#pragma once
#include "platform/engine/MonoBehaviour.h"

namespace game {

// Fades its sprite out after 2 s and its direct children's after 1.75 s, over 1.25 s each;
// destroys nothing.
class SpriteFadeOut : public engine::MonoBehaviour {
 public:
  void Start() override;
};

}  // namespace game
