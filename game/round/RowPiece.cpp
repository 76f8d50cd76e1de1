/*
 * Counts a piece's hits down and times its attacks: an accepted tap takes one hit and restarts the
 * countdown, while a refused tap or an expired countdown leads to Attack.
 */
#include "game/round/RowPiece.h"

#include "game/data/DifficultyConfig.h"
#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "platform/engine/Time.h"

namespace game {

namespace {
// Only reached when a piece is armed outside a stage (tests); the shipped tuning starts at 2.5 s.
constexpr float kNoConfigInterval = 2.5f;
float AttackInterval() {
  GameManager* gm = GameManager::Instance();
  return gm && gm->Config ? gm->Config->GetAttackInterval() : kNoConfigInterval;
}
}  // namespace

void RowPiece::SetHits(int hits) {
  Hits = hits;
  if (Hits < 1) OnCleared();
  else OnHitsChanged();
}

bool RowPiece::TryHit(int direction) {
  if (!Accepts(direction)) {
    AttackIfArmed();
    return false;
  }
  SetHits(Hits - 1);
  // From 2 hits the countdown restarts; from 1, SetHits has already run OnCleared, so neither hook
  // below follows.
  if (Hits > 0) {
    StartTimer();
    OnHit(direction);
  }
  return true;
}

void RowPiece::StartTimer() {
  Armed = true;
  Timer = AttackInterval();
  OnTimerStarted(Timer);
}

void RowPiece::UpdateTimer() {
  GameManager* gm = GameManager::Instance();
  if (!gm || gm->State != Playing || !Armed || Hits < 1) return;
  Timer -= engine::Time::deltaTime();
  if (Timer <= 0) {
    AttackIfArmed();
    // Starts afresh, dropping any overshoot: -0.02 becomes the full interval, without
    // OnTimerStarted.
    Timer = AttackInterval();
  }
}

// Armed is not consulted, so a refused tap can bring an attack before StartTimer, and in the
// tutorial, where UpdateTimer stands still.
void RowPiece::AttackIfArmed() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if ((gm->State == Playing || gm->State == Tutorial) && Hits >= 1) Attack();
}

}  // namespace game
