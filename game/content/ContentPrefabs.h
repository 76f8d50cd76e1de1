#pragma once
#include "game/content/MonsterArt.h"

namespace engine {
class GameObject;
}

namespace content {

// Builds the game objects of the generated looks and effects. Pictures are drawn on first use
// and shared by every later object.
class ContentPrefabs {
 public:
  // A tile look: an animator and one sprite child, whose order the game sets.
  static engine::GameObject* TileLook(int theme, int parity);
  // One sprite on the root; the game sets its order.
  static engine::GameObject* BlockDecoration(int theme);
  static engine::GameObject* SideDecoration(int theme);
  // An animator with "Shadow", "Body" and (not for a special one) the two-hit marker.
  static engine::GameObject* MonsterLook(int theme, MonsterArt::Kind kind);
  // Right monsters' death colours for Right, left monsters' for Left and Special.
  static engine::GameObject* DeathEffect(int theme, MonsterArt::Kind kind);
  static engine::GameObject* HitEffect();
  static engine::GameObject* ChestLook(int reward);
  static engine::GameObject* PlayerModel(int characterIndex, int side);
  // The player's strikes: side 0 right, 1 left; heavy ones are bigger.
  static engine::GameObject* StrikeEffect(int side, bool heavy);
  static engine::GameObject* ShieldEffect();
  // Forgets every drawing (for measuring generation).
  static void ClearCache();
};

}  // namespace content
