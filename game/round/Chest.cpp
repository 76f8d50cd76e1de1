#include "game/round/Chest.h"

#include "game/round/ChestSpawner.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/round/StageBuilder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace game {

void Chest::OnCleared() {
  // Kept for a later chest: one tapped open at once, one that opened by itself at the end of the
  // frame, when it would have gone from play.
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->Chests) engine::Destroy(gameObject());
  else if (Opened) gm->Chests->Retire(this);
  else gm->Chests->Keep(this);
}

void Chest::Attack() {
  // The chest opened by itself: no reward, the player just moves on.
  Opened = true;
  SetHits(0);
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->Round || !gm->Stage) return;
  if (RowData* next = gm->Stage->PeekNextRow()) gm->Round->AdvanceRow(next, Direction::Auto);
}

}  // namespace game
