#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace game {

class Monster;
class Chest;
class BossSequence;

enum RowKind : int { MonsterRow = 0, ChestRow = 1 };

enum MonsterType : int { NoType = 0, Right = 1, Left = 2, Special = 3 };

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
