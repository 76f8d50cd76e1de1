#pragma once
#include <cstddef>

#include "game/round/GameState.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace game {

class Monster;
class Chest;
class BossSequence;

namespace detail {
// Memory for an object that starts at a line (64 bytes), from the ordinary operator new: for
// the components a placement reads while cold, whose fields are laid out by lines. Freed with
// DeleteOnLine.
void* NewOnLine(std::size_t bytes);
void DeleteOnLine(void* p) noexcept;
}  // namespace detail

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
class RowData final : public engine::MonoBehaviour {
 public:
  // A row is kept at the start of a line (see operator new), and its fields follow the base's on
  // its second line: the side, index and position a placement writes share that line with the
  // piece's handles and the base's flags.
  int Kind = -1;  // -1: no piece
  int Side = 0;
  int Index = 0;
  engine::Vector3 Position{};
  engine::Ref<game::Monster> Monster;
  engine::Ref<game::Chest> Chest;
  engine::Ref<BossSequence> Sequence;

  static void* operator new(std::size_t bytes) { return detail::NewOnLine(bytes); }
  static void operator delete(void* p) noexcept { detail::DeleteOnLine(p); }

  bool IsCleared() const;
  bool TryHit(int direction);
  void StartTimer();
};

}  // namespace game
