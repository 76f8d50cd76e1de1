/*
 * Manages the member pairs of an AmfObject and implements its typed getters. Members that arrive
 * as pairs are searched in place by FindPending; Build copies them into a map under a lock, and
 * Settle releases them before a change. The pairs lie either in a pooled block or right after the
 * object, and each set of them holds one count on the shared name table, so the names outlive the
 * pairs that point at them.
 */
#include "Assets/JXGameCore/Codecs/AmfObject.h"

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"

#include <cstring>
#include <mutex>
#include <new>

namespace jx {

namespace {

// Guards building the map of an object from its pairs (rare: the first full access of an object).
std::mutex& BuildMutex() {
  static std::mutex m;
  return m;
}


}  // namespace

void AmfObject::DeleteTable(AmfNameTable* table) noexcept { delete table; }

void AmfObject::DropPending(PendingMembers* pending) noexcept {
  PendingMember* m = pending->begin();
  for (size_t i = 0; i < pending->count; ++i) m[i].~PendingMember();
  // Read before the free below, because this pointer is stored in the block being freed.
  AmfNameTable* table = pending->table;
  if (table->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete table;
  BlockPool::Free(pending, PendingBytes(pending->count));
}

void AmfObject::LetGoOfPending() noexcept {
  if (!inline_) {
    DropPending(std::exchange(pending_, nullptr));
    return;
  }
  // The room stays the block's, let go of with it.
  PendingMember* m = RoomPairs();
  for (size_t i = 0; i < roomCount_; ++i) m[i].~PendingMember();
  // roomTable_ shares its storage with pending_, so it is saved before pending_ is cleared.
  AmfNameTable* table = roomTable_;
  inline_ = false;
  roomCount_ = 0;
  pending_ = nullptr;
  if (table->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete table;
}

// The source's fields are left as they were, so the caller must clear its inline_ and roomCount_,
// or the same items would be destroyed twice.
AmfObject::PendingMembers* AmfObject::MoveOut(const AmfObject& object) {
  // The items move as their bits, and the hold on the table with them.
  const size_t n = object.roomCount_;
  void* moved = BlockPool::Allocate(PendingBytes(n));
  auto* pending = new (moved) PendingMembers{object.roomTable_, n};
  std::memcpy(static_cast<void*>(pending->begin()), static_cast<const void*>(object.RoomPairs()), RoomBytes(n));
  return pending;
}

void AmfObject::Build() const {
  std::lock_guard lock(BuildMutex());
  // Another thread may have built the map while this one waited for the lock.
  if (built_.load(std::memory_order_relaxed)) return;
  const PendingMember* m = Pairs();
  if (!map_) map_ = NewMap({});
  Value copy;
  map_->AssignDistinct(PairCount(), [&](size_t i) {
    copy = m[i].item;
    return ValueMap::Distinct{*m[i].name, copy, ValueMap::HashName(*m[i].name)};
  });
  // The release pairs with the acquire in Pending(), so a thread that sees true also sees the
  // filled map. The pairs stay, since other threads may still be searching them.
  built_.store(true, std::memory_order_release);
}

void AmfObject::Settle() {
  Build();  // from copies, so that a failure loses nothing
  // The flag matters only while pairs are kept. Pointers that Find gave out into the pairs end
  // with the next line.
  built_.store(false, std::memory_order_relaxed);
  LetGoOfPending();
}

const Value* AmfObject::FindPending(std::string_view name) const {
  const PendingMember* m = Pairs();
  for (size_t i = 0, n = PairCount(); i < n; ++i) {
    if (m[i].name->size() == name.size() && std::string_view(*m[i].name) == name) return &m[i].item;
  }
  return nullptr;
}

const ValueMap& AmfObject::NoMembers() {
  static const ValueMap none;
  return none;
}

void AmfObject::NotFound(std::string_view name) {
  throw CodecError(CodecError::Kind::KeyNotFound, "no member named \"" + std::string(name) + "\"");
}

std::string AmfObject::GetString(std::string_view name) const {
  const Value& v = Get(name);
  if (v.IsNull()) {
    throw CodecError(CodecError::Kind::InvalidCast, "member \"" + std::string(name) + "\" is null");
  }
  return Convert::ToText(v);
}

int32_t AmfObject::GetInt(std::string_view name) const {
  const Value& v = Get(name);
  if (v.GetKind() == Value::Kind::UInt32) {
    // The 29 bits of an AMF3 integer, two's complement.
    uint32_t raw = v.AsUInt32();
    // Bit 28 is the sign: 0x0FFFFFFF stays 268435455, while 0x1FFFFFFF gains the top three bits
    // and becomes -1.
    return raw < 0x10000000u ? static_cast<int32_t>(raw) : static_cast<int32_t>(raw | 0xE0000000u);
  }
  return Convert::ToInt32(v);
}

std::shared_ptr<AmfObject> AmfObject::GetObject(std::string_view name) const {
  // A missing name still throws here; only a member of another kind gives null.
  const Value& v = Get(name);
  return v.GetKind() == Value::Kind::Object ? v.AsObject() : nullptr;
}

std::shared_ptr<Amf3Array> AmfObject::GetArray(std::string_view name) const {
  const Value& v = Get(name);
  return v.GetKind() == Value::Kind::Amf3Array ? v.AsAmf3Array() : nullptr;
}

std::string AmfObject::ToString() const { return "AmfObject (" + std::to_string(Count()) + " members)"; }

}  // namespace jx
