/*
 * Builds the player object for the current character and counts how many characters the level has
 * unlocked. Awake turns the level steps into running totals that CountUnlocked compares with the
 * level, so Entries must be filled before Awake. Spawn joins the character index from LocalStats,
 * the stage's start anchor and two side models into one player. Respawn destroys the current
 * object before it runs Spawn again.
 */
#include "game/data/CharacterRoster.h"

#include "game/round/FollowCamera.h"
#include "game/round/GameManager.h"
#include "game/data/LocalStats.h"
#include "game/round/Player.h"
#include "game/round/StageBuilder.h"
#include "game/content/ContentNames.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"

namespace game {

void CharacterRoster::Awake() {
  instance_ = this;
  Thresholds.clear();
  int sum = 0;
  // Steps of 0, 2 and 3 give thresholds 0, 2 and 5.
  for (const CharacterEntry& e : Entries) Thresholds.push_back(sum += e.LevelStep);
}

int CharacterRoster::CountUnlocked() const {
  LocalStats* stats = LocalStats::Instance();
  const int level = stats ? stats->GetCurrentLevel() : 1;
  int n = 0;
  // Level 3 compares against 2, so thresholds 0, 2 and 5 count two characters.
  for (int t : Thresholds)
    if (t <= level - 1) ++n;
  return n;
}

void CharacterRoster::Spawn() {
  LocalStats* stats = LocalStats::Instance();
  const int c = stats ? stats->get_Character() : 0;
  GameManager* gm = GameManager::Instance();
  StageBuilder* stage = gm ? gm->Stage.get() : nullptr;
  const engine::Vector3 at = stage && stage->StartAnchor ? stage->StartAnchor->position() : engine::Vector3{};
  PlayerObject = PlayerPrefab ? engine::Instantiate(*PlayerPrefab, at, engine::Quaternion{}) : nullptr;
  Player = PlayerObject ? PlayerObject->GetComponent<game::Player>() : nullptr;
  // If the prefab has no Player component, PlayerObject is already set here, so Despawn can still
  // remove it.
  if (!Player) return;
  for (int side = 0; side < 2; ++side) {
    const engine::Prefab* model = engine::Resources::LoadPrefab(content::ModelName(c, side));
    engine::Animator* anim = nullptr;
    if (model) {
      engine::GameObject* m = engine::Instantiate(*model, engine::Vector3{}, engine::Quaternion{});
      m->transform()->SetParent(PlayerObject->transform(), true);
      m->transform()->SetLocalPosition({0, 0, 0});
      anim = m->GetComponentInChildren<engine::Animator>(true);
    }
    (side == 0 ? Player->ModelSide0 : Player->ModelSide1) = anim;
  }
  // An index outside Entries falls back to one heart.
  const int hearts = c >= 0 && c < static_cast<int>(Entries.size()) ? Entries[static_cast<size_t>(c)].Hearts : 1;
  Player->SetHealth(hearts);
  RowData* next = stage ? stage->PeekNextRow() : nullptr;
  Player->SetFacing(next ? next->Side : 0);
  if (gm && gm->Camera) gm->Camera->SetTarget(PlayerObject->transform());
}

void CharacterRoster::Respawn() {
  if (PlayerObject) engine::Destroy(PlayerObject.get());
  PlayerObject = nullptr;
  Spawn();
}

void CharacterRoster::Despawn() {
  if (PlayerObject) {
    engine::Destroy(PlayerObject.get());
    PlayerObject = nullptr;
  }
}

}  // namespace game
