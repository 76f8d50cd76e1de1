#pragma once
#include "game/round/RowPiece.h"

namespace game {

// A chest on a row: every tap hits it; clearing it gives its reward.
class Chest : public RowPiece {
 public:
  int Reward = 0;
  bool Opened = false;

  void OnCleared() override;
  bool Accepts(int) override { return true; }
  void Attack() override;
};

}  // namespace game
