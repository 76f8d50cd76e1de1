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
  // One that opened by itself is gone from play; one tapped open is kept for a later chest.
  GameManager* gm = GameManager::Instance();
  if (!Opened && gm && gm->Chests) gm->Chests->Keep(this);
  else engine::Destroy(gameObject());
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
