#include "Assets/JXGameCore/Codecs/Value.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"

namespace jx {

namespace {

template <class T>
SharedBlock<T>* NewBlock() {
  return new (BlockPool::Allocate(sizeof(SharedBlock<T>))) SharedBlock<T>();
}

template <class T>
void DeleteBlock(SharedBlock<T>* block) noexcept {
  block->~SharedBlock();
  BlockPool::Free(block, sizeof(SharedBlock<T>));
}

// A handle is the same size whatever it holds; a fused one has its object right after it.
constexpr size_t kHandleBytes = sizeof(SharedHandle<AmfObject>);
static_assert(sizeof(SharedHandle<Amf3Array>) == kHandleBytes && kHandleBytes == 2 * sizeof(void*));
static_assert(alignof(AmfObject) <= kHandleBytes && alignof(Amf3Array) <= kHandleBytes);

// A handle of a shared_ptr given, which it holds.
template <class T>
struct HeldHandle : SharedHandle<T> {
  std::shared_ptr<T> held;
};

// Lets go of a fused handle's object and block. Inline into the drop of a handle: a tree drops
// thousands.
template <class T>
[[gnu::always_inline]] inline void DeleteFused(SharedHandle<T>* handle) noexcept {
  const size_t bytes = Value::FusedBytes<T>() + Value::RoomAfter(*handle->Object());
  handle->Object()->~T();
  handle->~SharedHandle();
  BlockPool::Free(handle, bytes);
}

// What a fused handle's shared_ptr owns: when its last copy goes (by then no value holds the
// handle either), the object and the handle's block go too, unless it was disarmed.
template <class T>
struct FusedOwner {
  SharedHandle<T>* handle;
  ~FusedOwner() {
    if (handle) DeleteFused(handle);
  }
};

// Made without a lock: a thread that loses the race to hand one out lets its own go, disarmed.
template <class T>
const std::shared_ptr<T>& HandOutOf(SharedHandle<T>* handle) {
  void* memory = BlockPool::Allocate(sizeof(std::shared_ptr<T>));
  std::shared_ptr<FusedOwner<T>> owner;
  try {
    owner = std::allocate_shared<FusedOwner<T>>(PoolAllocator<FusedOwner<T>>(), FusedOwner<T>{nullptr});
  } catch (...) {
    BlockPool::Free(memory, sizeof(std::shared_ptr<T>));
    throw;
  }
  owner->handle = handle;
  FusedOwner<T>* armed = owner.get();
  auto* made = new (memory) std::shared_ptr<T>(std::move(owner), handle->Object());
  const std::shared_ptr<T>* first = nullptr;
  if (handle->ptr.compare_exchange_strong(first, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
    return *made;
  }
  armed->handle = nullptr;
  made->~shared_ptr();
  BlockPool::Free(memory, sizeof(std::shared_ptr<T>));
  return *first;
}

}  // namespace

template <class T>
SharedHandle<T>* Value::NewHandle(std::shared_ptr<T> ptr) {
  auto* handle = new (BlockPool::Allocate(sizeof(HeldHandle<T>))) HeldHandle<T>;
  handle->held = std::move(ptr);
  handle->ptr.store(&handle->held, std::memory_order_relaxed);
  return handle;
}

// The array of a lazy handle, made once, on whichever thread asks first: a thread that loses the
// race lets its own go.
const std::shared_ptr<Amf3Array>& MakeLazyArray(SharedHandle<Amf3Array>* handle) {
  void* memory = BlockPool::Allocate(sizeof(std::shared_ptr<Amf3Array>));
  std::shared_ptr<Amf3Array>* made;
  try {
    made = new (memory) std::shared_ptr<Amf3Array>(MakePooled<Amf3Array>());
  } catch (...) {
    BlockPool::Free(memory, sizeof(std::shared_ptr<Amf3Array>));
    throw;
  }
  const std::shared_ptr<Amf3Array>* first = nullptr;
  if (handle->ptr.compare_exchange_strong(first, made, std::memory_order_acq_rel, std::memory_order_acquire)) {
    return *made;
  }
  made->~shared_ptr();
  BlockPool::Free(memory, sizeof(std::shared_ptr<Amf3Array>));
  return *first;
}

const std::shared_ptr<AmfObject>& Value::HandOut(SharedHandle<AmfObject>* handle) { return HandOutOf(handle); }
const std::shared_ptr<Amf3Array>& Value::HandOut(SharedHandle<Amf3Array>* handle) {
  if (handle->lazy) return MakeLazyArray(handle);
  return HandOutOf(handle);
}

const Amf3Array& Value::ArrayToRead(const SharedHandle<Amf3Array>* handle) {
  if (handle->fused) return *handle->FusedObject();
  if (const std::shared_ptr<Amf3Array>* p = handle->ptr.load(std::memory_order_acquire)) return **p;
  static const Amf3Array none;
  return none;
}

Amf3Array& Value::ArrayOf(SharedHandle<Amf3Array>* handle) {
  if (handle->fused) return *handle->FusedObject();
  if (const std::shared_ptr<Amf3Array>* p = handle->ptr.load(std::memory_order_acquire)) return **p;
  return *HandOut(handle);
}

Value::Value(std::shared_ptr<AmfObject> object) : kind_(Kind::Null), int64_(0) {
  if (!object) return;
  object_ = NewHandle(std::move(object));
  kind_ = Kind::Object;
}

Value::Value(std::shared_ptr<Amf3Array> array) : kind_(Kind::Null), int64_(0) {
  if (!array) return;
  amf3Array_ = NewHandle(std::move(array));
  kind_ = Kind::Amf3Array;
}

namespace {

// Out of line, so that the drops below keep their common cases free of its set-up.
template <class T>
[[gnu::noinline]] void DropHandle(SharedHandle<T>* handle) noexcept {
  if (handle->lazy) {
    // An empty array's handle whose array was made: the array goes with the last of the
    // shared_ptrs, which may be held outside any value.
    const std::shared_ptr<T>* made = handle->ptr.load(std::memory_order_acquire);
    if (made) {
      made->~shared_ptr();
      BlockPool::Free(const_cast<std::shared_ptr<T>*>(made), sizeof(std::shared_ptr<T>));
    }
    handle->~SharedHandle();
    BlockPool::Free(handle, sizeof(SharedHandle<T>));
    return;
  }
  if (!handle->fused) {
    // The object goes with the last shared_ptr, which may be held outside any value.
    auto* held = static_cast<HeldHandle<T>*>(handle);
    held->~HeldHandle();
    BlockPool::Free(held, sizeof(HeldHandle<T>));
    return;
  }
  const std::shared_ptr<T>* made = handle->ptr.load(std::memory_order_acquire);
  if (!made) {
    DeleteFused(handle);
    return;
  }
  // The object, and the handle's block, go with the last of the shared_ptrs handed out.
  std::shared_ptr<T> last = std::move(*const_cast<std::shared_ptr<T>*>(made));
  made->~shared_ptr();
  BlockPool::Free(const_cast<std::shared_ptr<T>*>(made), sizeof(std::shared_ptr<T>));
}

}  // namespace

void Value::Drop(SharedHandle<AmfObject>* handle) noexcept {
  // Nearly every object of a decoded tree: made with its pairs in one block and never handed out.
  // Its pairs' values, the hold on the table of their names and the block go as its destructor
  // would let go of them.
  if (handle->fused && !handle->ptr.load(std::memory_order_acquire)) {
    AmfObject& object = *handle->FusedObject();
    if (object.KeepsRoomOnly()) {
      const size_t bytes = FusedBytes<AmfObject>() + object.roomAfter_;
      AmfObject::PendingMember* m = object.RoomPairs();
      for (AmfObject::PendingMember* const end = m + object.roomCount_; m != end; ++m) ReleaseHeld(m->item);
      AmfNameTable* table = object.roomTable_;
      if (table->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) AmfObject::DeleteTable(table);
      BlockPool::Free(handle, bytes);
      return;
    }
  }
  DropHandle(handle);
}
void Value::Drop(SharedHandle<Amf3Array>* handle) noexcept {
  // An array never handed out and without a named part (nearly every array of a decoded tree): an
  // empty one holds nothing but its block (a lazy one's handle alone); the others go out of line.
  if (!handle->ptr.load(std::memory_order_acquire)) {
    if (handle->lazy) {
      BlockPool::Free(handle, sizeof(SharedHandle<Amf3Array>));
      return;
    }
    if (handle->fused) {
      Amf3Array& array = *handle->FusedObject();
      if (array.HoldsNothing()) {
        BlockPool::Free(handle, FusedBytes<Amf3Array>());
        return;
      }
      if (!array.associative_) {
        DropElements(handle);
        return;
      }
    }
  }
  DropHandle(handle);
}

// The elements, the buffer they lie in and the block go as the array's destructor would let go of
// them, without a call per element.
void Value::DropElements(SharedHandle<Amf3Array>* handle) noexcept {
  Amf3Array& array = *handle->FusedObject();
  Value* const first = array.dense_.data();
  for (Value *v = first, *const end = first + array.dense_.size(); v != end; ++v) ReleaseHeld(*v);
  BlockPool::Free(first, array.dense_.capacity() * sizeof(Value));
  BlockPool::Free(handle, FusedBytes<Amf3Array>());
}

Value Value::MakeTextOf(std::string_view bytes) {
  if (bytes.size() > UINT32_MAX) return Value(std::string(bytes));
  auto* block = new (BlockPool::Allocate(sizeof(TextBlock) + bytes.size())) TextBlock;
  block->built.store(false, std::memory_order_relaxed);
  block->inlineBytes = true;
  block->size = static_cast<uint32_t>(bytes.size());
  std::memcpy(static_cast<void*>(block + 1), bytes.data(), bytes.size());
  Value v;
  v.text_ = block;
  v.kind_ = Kind::Text;
  return v;
}

namespace {

// Guards making a decoded text's std::string (once per text, on its first AsText()).
std::mutex& TextMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

void Value::BuildText(const TextBlock& block) {
  std::lock_guard lock(TextMutex());
  if (block.built.load(std::memory_order_relaxed)) return;
  block.text.assign(block.View());
  block.built.store(true, std::memory_order_release);
}

Value Value::MakeArray(ValueList items) {
  Value v;
  v.list_ = NewBlock<ValueList>();
  v.kind_ = Kind::Array;
  v.list_->item = std::move(items);
  return v;
}

Value Value::MakeList(ValueList items) {
  Value v = MakeArray(std::move(items));
  v.kind_ = Kind::List;
  return v;
}

Value Value::MakeArrayList(ValueList items) {
  Value v = MakeArray(std::move(items));
  v.kind_ = Kind::ArrayList;
  return v;
}

Value Value::MakeSequence(Kind kind, Value* first, size_t n) {
  void* memory = BlockPool::Allocate(sizeof(SharedBlock<ValueList>));
  Value v;
  try {
    // The block first, then its buffer at the exact size: the one follows the other in memory.
    v.list_ = new (memory) SharedBlock<ValueList>{1, ValueList(std::make_move_iterator(first), std::make_move_iterator(first + n))};
  } catch (...) {
    BlockPool::Free(memory, sizeof(SharedBlock<ValueList>));
    throw;
  }
  v.kind_ = kind;
  return v;
}

Value Value::MakeMap(ValueMap entries) {
  Value v;
  v.map_ = NewBlock<ValueMap>();
  v.kind_ = Kind::Map;
  v.map_->item = std::move(entries);
  return v;
}

Value Value::MakeHashTable(ValueMap entries) {
  Value v = MakeMap(std::move(entries));
  v.kind_ = Kind::HashTable;
  return v;
}

Value Value::MakeTextMap(TextMap entries) {
  Value v;
  v.textMap_ = NewBlock<TextMap>();
  v.kind_ = Kind::TextMap;
  v.textMap_->item = std::move(entries);
  return v;
}

Value Value::MakeBytes(std::vector<uint8_t> bytes) {
  Value v;
  v.bytes_ = NewBlock<std::vector<uint8_t>>();
  v.kind_ = Kind::Bytes;
  v.bytes_->item = std::move(bytes);
  return v;
}

Value Value::MakeObject(std::string className) {
  Value v;
  v.object_ = Value::NewFused<AmfObject>(std::move(className));
  v.kind_ = Kind::Object;
  return v;
}

Value Value::MakeAnonymousObject() {
  Value v;
  v.object_ = Value::NewFused<AmfObject>();
  v.kind_ = Kind::Object;
  return v;
}

Value Value::MakeAmf3Array() {
  Value v;
  v.amf3Array_ = Value::NewFused<Amf3Array>();
  v.kind_ = Kind::Amf3Array;
  return v;
}

Value& Value::operator=(const Value& other) {
  if (this != &other) {
    Value copy(other);
    Reset();
    MoveFrom(copy);
  }
  return *this;
}

Value& Value::MoveAssignSlow(Value& other) noexcept {
  if (this != &other) {
    Value keep(std::move(other));  // other may live inside this value's own container
    Reset();
    MoveFrom(keep);
  }
  return *this;
}

namespace {

template <class B>
B* Share(B* block) noexcept {
  block->holders.fetch_add(1, std::memory_order_relaxed);
  return block;
}

}  // namespace

void Value::CopyFrom(const Value& other) {
  switch (other.kind_) {
    case Kind::Text: text_ = Share(other.text_); break;
    case Kind::Array:
    case Kind::List:
    case Kind::ArrayList: list_ = Share(other.list_); break;
    case Kind::Map:
    case Kind::HashTable: map_ = Share(other.map_); break;
    case Kind::TextMap: textMap_ = Share(other.textMap_); break;
    case Kind::Bytes: bytes_ = Share(other.bytes_); break;
    case Kind::Object: object_ = Share(other.object_); break;
    case Kind::Amf3Array: amf3Array_ = Share(other.amf3Array_); break;
    default: int64_ = other.int64_; break;
  }
  kind_ = other.kind_;
}

namespace {

// Drops held values in order with the blocks of those a few places on fetched ahead: a big tree
// lies in the order it was built, far beyond the caches, and the walk would wait on every block.
constexpr size_t kFetchAhead = 6;

}  // namespace

// What a held value points at (any address will do: a fetch never faults).
inline void Value::FetchAhead(const Value& v) noexcept {
  if (v.IsScalar()) return;
  char* p;
  std::memcpy(&p, &v.int64_, sizeof p);  // the first word of each kind's pointer
  switch (v.kind_) {
    case Kind::Text: __builtin_prefetch(p); break;
    case Kind::Object:
    case Kind::Amf3Array:
      // A handle made with its object has it right after it.
      __builtin_prefetch(p);
      __builtin_prefetch(p + 64);
      break;
    default:
      // A container's buffer follows its block.
      __builtin_prefetch(p);
      __builtin_prefetch(p + 64);
      break;
  }
}

void Value::ReleaseAll(ValueList& items) noexcept {
  Value* d = items.data();
  const size_t n = items.size();
  for (size_t i = 0; i < n && i < kFetchAhead; ++i) FetchAhead(d[i]);
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) FetchAhead(d[i + kFetchAhead]);
    d[i].Reset();
  }
}

void Value::ReleaseAll(ValueMap& entries) noexcept {
  const size_t n = entries.Count();
  if (n == 0) return;
  auto* e = &*entries.begin();
  for (size_t i = 0; i < n && i < kFetchAhead; ++i) FetchAhead(e[i].second);
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) FetchAhead(e[i + kFetchAhead].second);
    e[i].second.Reset();
  }
}

void Value::Drop(SharedBlock<ValueList>* block) noexcept {
  ReleaseAll(block->item);
  DeleteBlock(block);
}

void Value::Drop(SharedBlock<ValueMap>* block) noexcept {
  ReleaseAll(block->item);
  DeleteBlock(block);
}

void Value::Drop(SharedBlock<TextMap>* block) noexcept { DeleteBlock(block); }
void Value::Drop(SharedBlock<std::vector<uint8_t>>* block) noexcept { DeleteBlock(block); }

bool Value::IsNumber() const {
  switch (kind_) {
    case Kind::Byte:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::UInt32:
    case Kind::Int64:
    case Kind::Single:
    case Kind::Double: return true;
    default: return false;
  }
}

const char* Value::KindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Boolean: return "boolean";
    case Kind::Byte: return "byte";
    case Kind::Int16: return "16-bit integer";
    case Kind::Int32: return "32-bit integer";
    case Kind::UInt32: return "unsigned 32-bit integer";
    case Kind::Int64: return "64-bit integer";
    case Kind::Single: return "single";
    case Kind::Double: return "double";
    case Kind::Char: return "character";
    case Kind::Text: return "text";
    case Kind::Bytes: return "byte array";
    case Kind::Array: return "array";
    case Kind::List: return "list";
    case Kind::ArrayList: return "array list";
    case Kind::Map: return "map";
    case Kind::HashTable: return "hash table";
    case Kind::TextMap: return "text map";
    case Kind::Object: return "AmfObject";
    case Kind::Amf3Array: return "Amf3Array";
  }
  return "value";
}

void Value::WrongKind(const char* wanted) const {
  throw CodecError(CodecError::Kind::InvalidCast,
                   std::string("a ") + KindName(kind_) + " is not a " + wanted);
}

uint8_t Value::AsByte() const {
  if (kind_ != Kind::Byte) WrongKind("byte");
  return byte_;
}
int16_t Value::AsInt16() const {
  if (kind_ != Kind::Int16) WrongKind("16-bit integer");
  return int16_;
}
int32_t Value::AsInt32() const {
  if (kind_ != Kind::Int32) WrongKind("32-bit integer");
  return int32_;
}
uint32_t Value::AsUInt32() const {
  if (kind_ != Kind::UInt32) WrongKind("unsigned 32-bit integer");
  return uint32_;
}
int64_t Value::AsInt64() const {
  if (kind_ != Kind::Int64) WrongKind("64-bit integer");
  return int64_;
}
float Value::AsSingle() const {
  if (kind_ != Kind::Single) WrongKind("single");
  return single_;
}
char16_t Value::AsChar() const {
  if (kind_ != Kind::Char) WrongKind("character");
  return char_;
}
TextMap& Value::TextEntries() const {
  if (kind_ != Kind::TextMap) WrongKind("text map");
  return textMap_->item;
}
std::vector<uint8_t>& Value::ByteItems() const {
  if (kind_ != Kind::Bytes) WrongKind("byte array");
  return bytes_->item;
}
const std::shared_ptr<Amf3Array>& Value::AsAmf3Array() const {
  if (kind_ != Kind::Amf3Array) WrongKind("Amf3Array");
  if (const std::shared_ptr<Amf3Array>* p = amf3Array_->ptr.load(std::memory_order_acquire)) return *p;
  return HandOut(amf3Array_);
}
Amf3Array& Value::AsAmf3ArrayRef() const {
  if (kind_ != Kind::Amf3Array) WrongKind("Amf3Array");
  return ArrayOf(amf3Array_);
}
const Amf3Array& Value::Amf3ArrayToRead() const {
  if (kind_ != Kind::Amf3Array) WrongKind("Amf3Array");
  return ArrayToRead(amf3Array_);
}

bool operator==(const Value& a, const Value& b) {
  if (a.kind_ != b.kind_) return false;
  using Kind = Value::Kind;
  switch (a.kind_) {
    case Kind::Null: return true;
    case Kind::Boolean: return a.bool_ == b.bool_;
    case Kind::Byte: return a.byte_ == b.byte_;
    case Kind::Int16: return a.int16_ == b.int16_;
    case Kind::Int32: return a.int32_ == b.int32_;
    case Kind::UInt32: return a.uint32_ == b.uint32_;
    case Kind::Int64: return a.int64_ == b.int64_;
    case Kind::Single: return a.single_ == b.single_ || (std::isnan(a.single_) && std::isnan(b.single_));
    case Kind::Double: return a.double_ == b.double_ || (std::isnan(a.double_) && std::isnan(b.double_));
    case Kind::Char: return a.char_ == b.char_;
    case Kind::Text: return a.text_ == b.text_ || a.text_->View() == b.text_->View();
    case Kind::Array:
    case Kind::List:
    case Kind::ArrayList: return a.list_ == b.list_ || a.list_->item == b.list_->item;
    case Kind::Map:
    case Kind::HashTable: return a.map_ == b.map_ || a.map_->item == b.map_->item;
    case Kind::TextMap: return a.textMap_ == b.textMap_ || a.textMap_->item == b.textMap_->item;
    case Kind::Bytes: return a.bytes_ == b.bytes_ || a.bytes_->item == b.bytes_->item;
    case Kind::Object: {
      const AmfObject* x = a.object_->Object();
      const AmfObject* y = b.object_->Object();
      return x == y || *x == *y;
    }
    case Kind::Amf3Array: {
      if (a.amf3Array_ == b.amf3Array_) return true;
      return Value::ArrayToRead(a.amf3Array_) == Value::ArrayToRead(b.amf3Array_);
    }
  }
  return false;
}

}  // namespace jx
