#pragma once
#include "game/round/GameState.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace game {

class Monster;
class Chest;
class BossSequence;

enum RowKind : int { MonsterRow = 0, ChestRow = 1 };

enum MonsterType : int { NoType = 0, Right = 1, Left = 2, Special = 3 };

// Sides are numbered as a tap's Direction (0 right, 1 left), monsters by MonsterType (1 right,
// 2 left): these two turn one into the other.
constexpr int MonsterTypeOfSide(int direction) {
  return direction == Direction::Right ? Right : direction == Direction::Left ? Left : NoType;
}
// -1 for a type without a side (none or special).
constexpr int SideOfMonsterType(int type) {
  return type == Right ? Direction::Right : type == Left ? Direction::Left : -1;
}

// What a row of the path holds; the round talks to it when the row is next.
class RowData : public engine::MonoBehaviour {
 public:
  int Kind = -1;  // -1: no piece
  int Side = 0;
  int Index = 0;
  engine::Vector3 Position{};
  engine::Ref<game::Monster> Monster;
  engine::Ref<game::Chest> Chest;
  engine::Ref<BossSequence> Sequence;

  bool IsCleared() const;
  bool TryHit(int direction);
  void StartTimer();
};

}  // namespace game
