#include "game/round/RowData.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "game/round/Chest.h"
#include "game/round/Monster.h"

namespace game {

namespace detail {

namespace {
constexpr std::size_t kLine = 64;
}  // namespace

// The first line start inside a block a line longer: what the ordinary operator new returns is
// aligned to a pointer's size at least, so that the block's own start, kept just before the
// object, fits in front of it.
void* NewOnLine(std::size_t bytes) {
  char* const block = static_cast<char*>(::operator new(bytes + kLine));
  char* const at = block + (kLine - reinterpret_cast<std::uintptr_t>(block) % kLine);
  std::memcpy(at - sizeof(block), &block, sizeof(block));
  return at;
}

void DeleteOnLine(void* p) noexcept {
  if (!p) return;
  char* block;
  std::memcpy(&block, static_cast<char*>(p) - sizeof(block), sizeof(block));
  ::operator delete(block);
}

}  // namespace detail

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
