#pragma once
#include <memory>

#include "platform/engine/Sprite.h"

namespace content {

// Monsters and chests. Every piece comes as three sprites sharing one frame and pivot (the
// point it stands on): a shadow, the body, and an overlay (the two-hit marker of a monster, the
// reward sign of a chest).
class MonsterArt {
 public:
  enum class Kind { Right, Left, Special };
  struct Sprites {
    std::shared_ptr<engine::Sprite> shadow, body, overlay;  // no overlay for a special monster
  };
  // Drawn facing the viewer. A right monster's horn, arrow and gaze point right, a left
  // monster's left; a special one is larger, crowned and horned on both sides.
  static Sprites Monster(int theme, Kind kind);
  // The chest, the same for every theme, with the sign of reward 0..4 above it.
  static Sprites Chest(int reward);
};

}  // namespace content
