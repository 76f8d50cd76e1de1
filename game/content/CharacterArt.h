#pragma once
#include <memory>

#include "platform/engine/Sprite.h"

namespace content {

// The player's characters: a small figure seen three-quarters, with its feet on the pivot.
class CharacterArt {
 public:
  struct Sprites {
    std::shared_ptr<engine::Sprite> shadow, body;
  };
  // Side 0 looks up the path to the right, side 1 to the left. Every index has its own look:
  // the first 32 are designed, later ones are mixed from the same parts.
  static Sprites Model(int characterIndex, int side);
};

}  // namespace content
