#include "platform/engine/Object.h"

#include <vector>

namespace engine {
namespace detail {
namespace {

struct Table {
  std::vector<std::uint32_t> gens;  // odd = live, even = free
  std::vector<std::uint32_t> free;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

std::uint32_t Slots::Acquire(Object*) {
  Table& t = table();
  std::uint32_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(t.gens.size());
    t.gens.push_back(0);
  }
  ++t.gens[slot];
  return slot;
}

void Slots::Release(std::uint32_t slot) {
  Table& t = table();
  if (slot >= t.gens.size() || (t.gens[slot] & 1u) == 0) return;
  ++t.gens[slot];
  t.free.push_back(slot);
}

bool Slots::Alive(std::uint32_t slot, std::uint32_t gen) {
  const Table& t = table();
  return slot < t.gens.size() && t.gens[slot] == gen && (gen & 1u);
}

std::uint32_t Slots::Generation(std::uint32_t slot) { return table().gens[slot]; }

}  // namespace detail

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : slot_(detail::Slots::Acquire(this)), gen_(detail::Slots::Generation(slot_)),
                   instanceId_(g_nextInstanceId++) {}

Object::Object(const Object&) : Object() {}

Object::~Object() { MarkDestroyed(); }

void Object::MarkDestroyed() {
  if (destroyed_) return;
  destroyed_ = true;
  detail::Slots::Release(slot_);
}

}  // namespace engine
