#include "game/Chest.h"

#include "game/GameManager.h"
#include "game/GameRound.h"
#include "game/GameState.h"
#include "game/StageBuilder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace game {

void Chest::OnCleared() { engine::Destroy(gameObject()); }

void Chest::Attack() {
  // The chest opened by itself: no reward, the player just moves on.
  Opened = true;
  SetHits(0);
  GameManager* gm = GameManager::Instance;
  if (!gm || !gm->Round || !gm->Stage) return;
  if (RowData* next = gm->Stage->PeekNextRow()) gm->Round->AdvanceRow(next, Direction::Auto);
}

}  // namespace game
