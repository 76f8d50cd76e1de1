#include "platform/engine/Object.h"

#include <vector>

namespace engine {
namespace detail {
std::uint32_t Slots::Acquire(Object*) {
  std::uint32_t slot;
  if (!free.empty()) {
    slot = free.back();
    free.pop_back();
  } else {
    if (gens.empty()) gens.push_back(kNever);  // slot 0, for handles of nothing
    slot = static_cast<std::uint32_t>(gens.size());
    gens.push_back(0);
    table = gens.data();
    // Every slot can come back at once: the free list grows with the table, so that releasing
    // (destroying in a frame of play) never allocates.
    if (free.capacity() < gens.capacity()) free.reserve(gens.capacity());
  }
  ++gens[slot];
  return slot;
}

void Slots::Release(std::uint32_t slot) {
  if (slot >= gens.size() || (gens[slot] & 1u) == 0) return;
  // Past the last odd generation the count would start again at one that old handles hold.
  if (++gens[slot] == 0) {
    ++retired;
    return;
  }
  free.push_back(slot);
}

}  // namespace detail

namespace {
int g_nextInstanceId = 1;
int g_nextAsideId = -1'000'000'000;
int g_asideScopes = 0;
}

Object::Object() : slot_(detail::Slots::Acquire(this)), gen_(static_cast<detail::Slots::Gen>(detail::Slots::Generation(slot_))),
                   instanceId_(g_asideScopes > 0 ? g_nextAsideId++ : g_nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

int Object::ReserveInstanceIds(int count) {
  if (count <= 0) return 0;
  const int first = g_nextInstanceId;
  g_nextInstanceId += count;
  return first;
}

bool Object::RestartInstanceIds() {
  if (detail::Slots::Taken() != 0 || g_asideScopes > 0) return false;
  g_nextInstanceId = 1;
  g_nextAsideId = -1'000'000'000;
  return true;
}

Object::AsideIds::AsideIds() { ++g_asideScopes; }
Object::AsideIds::~AsideIds() { --g_asideScopes; }

void Object::RenewHandles() {
  if (destroyed_) return;
  detail::Slots::Release(slot_);
  slot_ = detail::Slots::Acquire(this);
  gen_ = static_cast<detail::Slots::Gen>(detail::Slots::Generation(slot_));
  tweens_ = 0;
}

Object::~Object() { MarkDestroyed(); }

void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  detail::Slots::Release(slot_);
}

}  // namespace engine
