#include "game/round/RowData.h"

#include "game/round/Chest.h"
#include "game/round/Monster.h"

namespace game {

bool RowData::IsCleared() const {
  switch (Kind) {
    case MonsterRow: return !Monster || Monster->get_Hits() <= 0;
    case ChestRow: return !Chest || Chest->get_Hits() <= 0;
    default: return true;
  }
}

bool RowData::TryHit(int direction) {
  switch (Kind) {
    case MonsterRow: return Monster && Monster->TryHit(direction);
    case ChestRow: return Chest && Chest->TryHit(direction);
    default: return false;
  }
}

void RowData::StartTimer() {
  if (Kind == MonsterRow && Monster) Monster->StartTimer();
  else if (Kind == ChestRow && Chest) Chest->StartTimer();
}

}  // namespace game
