#pragma once
#include <memory>

#include "platform/engine/Sprite.h"

namespace content {

// The floor of each theme: the two tile looks, the base under chunks and turns, and the scenery
// that floats beside the path.
class TileArt {
 public:
  // One tile: its top face centred on the pivot, its side faces hanging below.
  static std::shared_ptr<engine::Sprite> Tile(int theme, int parity);
  // The 3 × 3 block's base, centred on the middle tile; drawn behind the block's own tiles.
  static std::shared_ptr<engine::Sprite> BlockDecoration(int theme);
  static std::shared_ptr<engine::Sprite> SideDecoration(int theme);
};

}  // namespace content
