#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// The member names of one AMF3 read, kept by every object read whose members are numbered by
// them. A name, once entered, never moves: objects hold pointers to it while the read goes on.
struct AmfNameTable {
  std::atomic<long> holders{1};
  std::deque<std::string> names;
};

// An AMF object: members by name in order of first insertion, and a class name (empty for
// anonymous objects). Both AMF codecs read objects into it and write it as a map.
//
// A small object the AMF3 reader builds keeps its members as pairs of a pointer to a name in the
// read's name table and the value, and builds its map only when asked for it (Members(), ==,
// copies) or changed: a decoded tree then makes no text of a name per member. Look-ups read those
// pairs as they stand. Building the map on a const access is guarded, so that const accesses stay
// safe on several threads at once; a change (Set, Members() not const) lets the pairs go and is,
// as for any object, not to be made while another thread reads.
//
// The reader makes such an object in one block with its handle and its pairs, the pairs' table and
// count kept in the object rather than before them. Moving the object moves its pairs to a block
// of their own (the one allocation a move may make, so that a move may
// throw where it makes it, leaving the object as it was).
class AmfObject {
 public:
  explicit AmfObject(std::string className = {})
      : className_(className.empty() ? nullptr : NewName(std::move(className))) {}
  AmfObject(const AmfObject& other) : className_(other.className_ ? NewName(*other.className_) : nullptr) {
    try {
      const ValueMap& members = other.Members();
      if (!members.Empty()) map_ = NewMap(members);
    } catch (...) {
      if (className_) DeleteName(className_);
      throw;
    }
  }
  AmfObject(AmfObject&& other)
      : className_(nullptr), pending_(other.inline_ ? MoveOut(other) : other.pending_) {
    className_ = std::exchange(other.className_, nullptr);
    map_ = std::exchange(other.map_, nullptr);
    other.pending_ = nullptr;
    other.inline_ = false;
    other.roomCount_ = 0;
    built_.store(other.built_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  }
  // other is made by one of the constructors, so that its pairs (if any) have a block of their own.
  AmfObject& operator=(AmfObject other) noexcept {
    std::swap(className_, other.className_);
    std::swap(map_, other.map_);
    if (HasPairs()) LetGoOfPending();  // in place: they may lie in the room after this object
    pending_ = std::exchange(other.pending_, nullptr);
    bool built = built_.load(std::memory_order_relaxed);
    built_.store(other.built_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    other.built_.store(built, std::memory_order_relaxed);
    return *this;
  }
  ~AmfObject() {
    if (className_) DeleteName(className_);
    if (map_) DeleteMap(map_);
    if (HasPairs()) LetGoOfPending();
  }

  const std::string& ClassName() const { return className_ ? *className_ : NoName(); }
  size_t Count() const { return HasPairs() ? PairCount() : map_ ? map_->Count() : 0; }
  const ValueMap& Members() const {
    if (Pending()) Build();
    return map_ ? *map_ : NoMembers();
  }
  ValueMap& Members() {
    if (HasPairs()) Settle();
    if (!map_) map_ = NewMap({});
    return *map_;
  }

  // Sets or replaces (in place) the member.
  void Set(std::string name, Value value) { Members().Set(std::move(name), std::move(value)); }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  const Value* Find(std::string_view name) const {
    if (Pending()) return FindPending(name);
    return map_ ? map_->Find(name) : nullptr;
  }
  // A missing name is a key-not-found error.
  const Value& Get(std::string_view name) const {
    if (!Pending()) return map_ ? map_->Get(name) : NoMembers().Get(name);
    if (const Value* v = FindPending(name)) return *v;
    NotFound(name);
  }

  // The member's text form; a null member is an error too.
  std::string GetString(std::string_view name) const;
  // An AMF3 integer as read (unsigned 29 bits) gives its two's-complement value; any other member
  // goes through the general numeric conversion.
  int32_t GetInt(std::string_view name) const;
  // The member when it is of that kind, else null.
  std::shared_ptr<AmfObject> GetObject(std::string_view name) const;
  std::shared_ptr<Amf3Array> GetArray(std::string_view name) const;

  std::string ToString() const;

  friend bool operator==(const AmfObject& a, const AmfObject& b) {
    return a.ClassName() == b.ClassName() && a.Members() == b.Members();
  }

 private:
  friend class Amf3;   // the reader hands an object its members as pairs
  friend class Value;  // and lets go of the block it made the object in

  struct PendingMember {
    const std::string* name;
    Value item;
  };
  // The pairs in a block of their own: the table the names are in (one of its holders), and count
  // pairs after it.
  struct PendingMembers {
    AmfNameTable* table;
    size_t count;
    PendingMember* begin() { return reinterpret_cast<PendingMember*>(this + 1); }
    const PendingMember* begin() const { return reinterpret_cast<const PendingMember*>(this + 1); }
  };
  static_assert(sizeof(PendingMembers) % alignof(PendingMember) == 0);
  static_assert(sizeof(PendingMembers) == sizeof(AmfNameTable*) + sizeof(size_t) &&
                sizeof(PendingMember) == sizeof(void*) + sizeof(Value));

  // Whether the object keeps pairs, in its room or in a block of their own.
  bool HasPairs() const { return inline_ || pending_; }
  // The pairs kept (HasPairs) and their count.
  const PendingMember* Pairs() const { return inline_ ? RoomPairs() : pending_->begin(); }
  size_t PairCount() const { return inline_ ? roomCount_ : pending_->count; }
  // Whether look-ups are to read the pairs: the map is not built from them yet.
  bool Pending() const { return HasPairs() && !built_.load(std::memory_order_acquire); }
  // Builds the map from copies of the pairs, once, on whichever thread asks first.
  void Build() const;
  // Builds the map from the pairs (moved from) unless built already, and lets them go.
  void Settle();
  const Value* FindPending(std::string_view name) const;
  [[noreturn]] static void NotFound(std::string_view name);
  // A block for n pairs; the pairs, and the hold on the table it lets go of, are for the caller
  // to make.
  static size_t PendingBytes(size_t n) { return sizeof(PendingMembers) + n * sizeof(PendingMember); }
  // The room for n pairs after an object made with them.
  static size_t RoomBytes(size_t n) { return n * sizeof(PendingMember); }
  // Inline: the reader makes one per object.
  static PendingMembers* NewPending(AmfNameTable* table, size_t n) {
    return new (BlockPool::Allocate(PendingBytes(n))) PendingMembers{table, n};
  }
  static void DropPending(PendingMembers* pending) noexcept;
  // The pairs' items and hold on the table let go of, and the pairs' room with them: a block of
  // their own, or the room after the object they were made with.
  void LetGoOfPending() noexcept;
  // Whether this is a reader's anonymous object with its pairs in its room and nothing else to
  // let go of (no class name, no map).
  bool KeepsRoomOnly() const noexcept { return inline_ && !className_ && !map_; }
  // Lets go of a table of names once its last holder is gone. Out of line: once per read.
  [[gnu::noinline]] static void DeleteTable(AmfNameTable* table) noexcept;
  // The pairs right after an object made in one block with them.
  PendingMember* RoomPairs() const { return reinterpret_cast<PendingMember*>(const_cast<AmfObject*>(this) + 1); }
  // The pairs in the room after an object moved, as they stand, with the hold on their table, to a
  // block of their own; the room is left holding nothing.
  static PendingMembers* MoveOut(const AmfObject& object);

  // Most objects are anonymous: a class name costs them one word, and a pooled block only when
  // they have one.
  static std::string* NewName(std::string name) {
    return new (BlockPool::Allocate(sizeof(std::string))) std::string(std::move(name));
  }
  static void DeleteName(std::string* name) noexcept {
    name->~basic_string();
    BlockPool::Free(name, sizeof(std::string));
  }
  static const std::string& NoName() {
    static const std::string none;
    return none;
  }
  // The map, made only once there is a member (a reader's small objects keep pairs instead), so
  // that an object takes four words.
  static ValueMap* NewMap(ValueMap members) {
    return new (BlockPool::Allocate(sizeof(ValueMap))) ValueMap(std::move(members));
  }
  static void DeleteMap(ValueMap* map) noexcept {
    map->~ValueMap();
    BlockPool::Free(map, sizeof(ValueMap));
  }
  static const ValueMap& NoMembers();

  std::string* className_;
  mutable ValueMap* map_ = nullptr;
  union {
    PendingMembers* pending_ = nullptr;  // the pairs' own block, while not inline_ (null: none)
    AmfNameTable* roomTable_;            // the table of the pairs in the room, while inline_
  };
  mutable std::atomic<bool> built_{false};
  bool inline_ = false;     // whether the object keeps pairs in the room after it
  uint16_t roomCount_ = 0;  // how many, while inline_
  uint32_t roomAfter_ = 0;  // the bytes after this object in its block (made with room for pairs)
};
static_assert(sizeof(AmfObject) == 4 * sizeof(void*), "an object takes four words");

inline size_t Value::RoomAfter(const AmfObject& object) { return object.roomAfter_; }

}  // namespace jx
