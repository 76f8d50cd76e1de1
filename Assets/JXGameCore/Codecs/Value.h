#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Assets/JXGameCore/Codecs/BlockPool.h"
#include "Assets/JXGameCore/Codecs/OrderedMap.h"

namespace jx {

class AmfObject;
class Amf3Array;
class Value;

using ValueList = std::vector<Value, PoolAllocator<Value>>;
using ValueMap = OrderedMap<Value>;
using TextMap = OrderedMap<std::string>;

// The one pooled block a list, a map, a text map or a byte array lives in, with the count of the
// values that hold it.
template <class T>
struct SharedBlock {
  std::atomic<long> holders{1};
  T item;
};

// The block a text lives in, shared by the values that repeat it. A text never changes once made.
// One made from a std::string holds it; one a decoder made holds its bytes right after the block,
// and makes the std::string that AsText() hands out from them only when first asked (the writers,
// readers and comparisons read the bytes as they stand).
struct TextBlock {
  TextBlock() = default;
  explicit TextBlock(std::string_view bytes) : text(bytes) {}
  explicit TextBlock(std::string&& made) noexcept : text(std::move(made)) {}

  std::atomic<int32_t> holders{1};
  mutable std::atomic<bool> built{true};  // whether text holds the bytes
  bool inlineBytes = false;               // whether the bytes follow the block
  uint32_t size = 0;                      // of the bytes that follow
  mutable std::string text;

  std::string_view View() const {
    return inlineBytes ? std::string_view(reinterpret_cast<const char*>(this + 1), size) : std::string_view(text);
  }
};
static_assert(sizeof(TextBlock) <= 48, "a text's block takes the pooled room it always took");

// What a value holds of an object handed out as a std::shared_ptr (AMF objects and arrays): the
// count of the values that hold it, and the shared_ptr the getters return. A handle made together
// with its object (Value::MakeObject, Value::MakeAmf3Array) has the object right after it, one
// allocation for both, and makes that shared_ptr only when first asked (a decoded tree's objects
// mostly never are: the codecs reach them through AsObjectRef); the shared_ptr then holds the block
// too, and the last of the values and the shared_ptrs lets it go. One made from a shared_ptr given
// holds it in a block of its own.
//
// A decoder's empty array is a handle alone (lazy), its array made, as a shared_ptr the handle holds
// in a block of its own, only when first asked for: most are never asked for, and the copies of the
// value share the handle, so that they reach the one array whenever it is made.
template <class T>
struct SharedHandle {
  std::atomic<int32_t> holders{1};
  bool fused = false;  // whether the object follows the handle
  bool lazy = false;   // whether this is an empty array's handle without an array until asked for
  // The shared_ptr handed out (null for a fused or lazy one until first asked).
  mutable std::atomic<const std::shared_ptr<T>*> ptr{nullptr};

  // Not for a lazy handle, whose array may not be made yet (see Value::ArrayOf).
  T* Object() const {
    if (fused) return FusedObject();
    return ptr.load(std::memory_order_relaxed)->get();
  }
  // The object of a handle made together with it.
  T* FusedObject() const { return reinterpret_cast<T*>(const_cast<SharedHandle*>(this) + 1); }
};

// One value of the codecs' dynamic model: the scalars and containers that the AMF and JSON codecs
// read and write. Containers are shared, as references are in the managed world: copying a Value
// copies the handle, and an AMF3 object reference yields the same AmfObject twice. Texts are UTF-8.
//
// Several kinds differ only in what the writers accept: a plain Array (fixed length, also what AMF0
// strict arrays read as), a List (ServerJson's arrays), an ArrayList (JsonCodec's arrays); a Map
// (ServerJson's objects, any other map), a HashTable (JsonCodec's objects) and a TextMap (text to
// text).
class Value {
 public:
  // Kind::TextMap names the same thing as the TextMap alias; the enumerator never hides it
  // (it is always written qualified).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
  enum class Kind : uint8_t {
    Null, Boolean, Byte, Int16, Int32, UInt32, Int64, Single, Double, Char, Text,
    Bytes, Array, List, ArrayList, Map, HashTable, TextMap, Object, Amf3Array,
  };
#pragma GCC diagnostic pop

  Value() noexcept : kind_(Kind::Null), int64_(0) {}
  Value(std::nullptr_t) noexcept : Value() {}
  Value(bool v) noexcept : kind_(Kind::Boolean), int64_(WordOf(v)) {}
  Value(uint8_t v) noexcept : kind_(Kind::Byte), int64_(WordOf(v)) {}
  Value(int16_t v) noexcept : kind_(Kind::Int16), int64_(WordOf(v)) {}
  Value(int32_t v) noexcept : kind_(Kind::Int32), int64_(WordOf(v)) {}
  Value(uint32_t v) noexcept : kind_(Kind::UInt32), int64_(WordOf(v)) {}
  Value(long v) noexcept : kind_(Kind::Int64), int64_(v) {}
  Value(long long v) noexcept : kind_(Kind::Int64), int64_(v) {}
  Value(float v) noexcept : kind_(Kind::Single), int64_(WordOf(v)) {}
  Value(double v) noexcept : kind_(Kind::Double), double_(v) {}
  Value(char16_t v) noexcept : kind_(Kind::Char), int64_(WordOf(v)) {}
  Value(char) = delete;  // ambiguous: a character or a small integer? Say which.
  Value(const char* text) : Value(std::string(text)) {}
  Value(std::string_view text) : kind_(Kind::Text), text_(NewText(text)) {}
  Value(std::string text) : kind_(Kind::Text), text_(NewText(std::move(text))) {}
  Value(std::shared_ptr<AmfObject> object);
  Value(std::shared_ptr<Amf3Array> array);

  static Value MakeArray(ValueList items = {});
  static Value MakeList(ValueList items = {});
  static Value MakeArrayList(ValueList items = {});
  static Value MakeMap(ValueMap entries = {});
  static Value MakeHashTable(ValueMap entries = {});
  static Value MakeTextMap(TextMap entries = {});
  static Value MakeBytes(std::vector<uint8_t> bytes);
  static Value MakeObject(std::string className = {});
  static Value MakeAmf3Array();
  // A sequence of the given kind (Array, List or ArrayList) of the n values from first on, moved
  // from them: what a decoder builds from its stack, with its buffer just after its block.
  static Value MakeSequence(Kind kind, Value* first, size_t n);
  // The room a fused handle takes with its object (see SharedHandle), and what the block holds
  // after them (a reader's object may keep its members there).
  template <class T>
  static constexpr size_t FusedBytes() {
    return sizeof(SharedHandle<T>) + sizeof(T);
  }
  static size_t RoomAfter(const AmfObject& object);
  static size_t RoomAfter(const Amf3Array&) { return 0; }

  // Scalars copy as plain bits; only texts and containers take the slow path.
  Value(const Value& other) : kind_(other.kind_), int64_(other.int64_) {
    if (!other.IsScalar()) {
      kind_ = Kind::Null;
      CopyFrom(other);
    }
  }
  // Every kind is its bits: a scalar, or the pointer to what it holds, taken over.
  Value(Value&& other) noexcept : kind_(other.kind_), int64_(other.int64_) {
    if (!other.IsScalar()) {
      other.kind_ = Kind::Null;
      other.int64_ = 0;
    }
  }
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept {
    if (IsScalar()) {
      // Nothing to let go of: take other's bits (a pointer taken over leaves other null).
      kind_ = other.kind_;
      int64_ = other.int64_;
      if (!other.IsScalar()) {
        other.kind_ = Kind::Null;
        other.int64_ = 0;
      }
      return *this;
    }
    return MoveAssignSlow(other);
  }
  ~Value() {
    if (!IsScalar()) ResetSlow();
  }

  Kind GetKind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }
  bool IsText() const { return kind_ == Kind::Text; }
  // Every integer and floating-point kind (not booleans, not characters).
  bool IsNumber() const;
  // Array, List and ArrayList (the kinds that hold a ValueList).
  bool IsSequence() const { return kind_ == Kind::Array || kind_ == Kind::List || kind_ == Kind::ArrayList; }
  // Map and HashTable (the kinds that hold a ValueMap).
  bool IsValueMap() const { return kind_ == Kind::Map || kind_ == Kind::HashTable; }

  // Typed access; the wrong kind is an invalid-cast error.
  bool AsBool() const {
    if (kind_ != Kind::Boolean) WrongKind("boolean");
    return bool_;
  }
  uint8_t AsByte() const;
  int16_t AsInt16() const;
  int32_t AsInt32() const;
  uint32_t AsUInt32() const;
  int64_t AsInt64() const;
  float AsSingle() const;
  double AsDouble() const {
    if (kind_ != Kind::Double) WrongKind("double");
    return double_;
  }
  char16_t AsChar() const;
  const std::string& AsText() const {
    if (kind_ != Kind::Text) WrongKind("text");
    if (!text_->built.load(std::memory_order_acquire)) BuildText(*text_);
    return text_->text;
  }
  // The text's bytes, without making the std::string AsText() gives (valid while the value is).
  std::string_view TextView() const {
    if (kind_ != Kind::Text) WrongKind("text");
    return text_->View();
  }
  // Containers are shared: the reference reaches the one container every copy of this Value holds.
  ValueList& Items() const {
    if (!IsSequence()) WrongKind("array or list");
    return list_->item;
  }
  ValueMap& Entries() const {
    if (!IsValueMap()) WrongKind("map");
    return map_->item;
  }
  TextMap& TextEntries() const;
  std::vector<uint8_t>& ByteItems() const;
  const std::shared_ptr<AmfObject>& AsObject() const {
    if (kind_ != Kind::Object) WrongKind("AmfObject");
    if (const std::shared_ptr<AmfObject>* p = object_->ptr.load(std::memory_order_acquire)) return *p;
    return HandOut(object_);
  }
  const std::shared_ptr<Amf3Array>& AsAmf3Array() const;
  // The object or array itself, without making the shared_ptr the getters above hand out (valid
  // while the value is; containers are shared, so it reaches the one every copy holds).
  AmfObject& AsObjectRef() const {
    if (kind_ != Kind::Object) WrongKind("AmfObject");
    return *object_->Object();
  }
  Amf3Array& AsAmf3ArrayRef() const;
  // The array to read only: a decoded empty one reads as an empty array, without its array being
  // made (see AsAmf3ArrayRef for one to change).
  const Amf3Array& Amf3ArrayToRead() const;

  // Deep comparison of kind and content (NaN equals NaN), for tests and round trips.
  friend bool operator==(const Value& a, const Value& b);

  static const char* KindName(Kind kind);

 private:
  // A fused handle with its object made of `args`, in one block. Inline: a decoded document makes
  // thousands.
  template <class T, class... Args>
  [[gnu::always_inline]] static SharedHandle<T>* NewFused(Args&&... args) {
    return NewFusedWithRoom<T>(0, std::forward<Args>(args)...);
  }
  // The same with `room` bytes more in the block, after the object (see RoomAfter).
  template <class T, class... Args>
  [[gnu::always_inline]] static SharedHandle<T>* NewFusedWithRoom(size_t room, Args&&... args) {
    void* memory = BlockPool::AllocateInline(FusedBytes<T>() + room);
    auto* handle = new (memory) SharedHandle<T>;
    handle->fused = true;
    try {
      new (handle + 1) T(std::forward<Args>(args)...);
    } catch (...) {
      BlockPool::Free(memory, FusedBytes<T>() + room);
      throw;
    }
    return handle;
  }

  // The word of a scalar narrower than it, as its member written over a zeroed word leaves it (the
  // member's bytes first, the rest zero), made at once rather than through memory.
  template <class T>
  static int64_t WordOf(T v) noexcept {
    static_assert(sizeof(T) < sizeof(int64_t));
    uint64_t word = 0;
    std::memcpy(&word, &v, sizeof v);
    return static_cast<int64_t>(word);
  }

  friend struct Amf3ReadContext;  // lets go of its table of objects as a tree's values are let go
  bool IsScalar() const { return kind_ <= Kind::Char; }
  // An object without a class name: what a reader makes by the thousand, without a text to pass.
  static Value MakeAnonymousObject();
  // A text lives in a pooled block of its own, so that a value is one word and its kind. A text
  // never changes once made: copies share the block, as the decoders' repeated texts do.
  static TextBlock* NewText(std::string text) {
    return new (BlockPool::Allocate(sizeof(TextBlock))) TextBlock(std::move(text));
  }
  static TextBlock* NewText(std::string_view text) {
    void* memory = BlockPool::Allocate(sizeof(TextBlock));
    try {
      return new (memory) TextBlock(text);
    } catch (...) {
      BlockPool::Free(memory, sizeof(TextBlock));
      throw;
    }
  }
  // A text of the bytes given, held after its block: what a decoder makes of a longer text.
  static Value MakeTextOf(std::string_view bytes);
  static void BuildText(const TextBlock& block);
  static void Drop(TextBlock* text) noexcept {
    size_t bytes = sizeof(TextBlock) + (text->inlineBytes ? text->size : 0);
    text->~TextBlock();
    BlockPool::Free(text, bytes);
  }
  void Reset() noexcept {
    if (!IsScalar()) ResetSlow();
    kind_ = Kind::Null;
    int64_ = 0;
  }
  void ResetSlow() noexcept;
  // Lets go of what the value holds, as its destructor would, for a value about to go with the
  // block it lies in: the objects and arrays of a decoded tree without a call per value.
  [[gnu::always_inline]] static void ReleaseHeld(Value& v) noexcept {
    if (v.IsScalar()) return;
    if (v.kind_ == Kind::Amf3Array) {
      Release(v.amf3Array_);
    } else if (v.kind_ == Kind::Object) {
      Release(v.object_);
    } else if (v.kind_ == Kind::Text) {
      ReleaseText(v.text_);
    } else {
      v.ResetSlow();
    }
  }
  [[gnu::noinline]] static void ReleaseText(TextBlock* text) noexcept { Release(text); }
  // Lets go of a shared block; the last holder drops it.
  template <class B>
  static void Release(B* block) noexcept {
    // The only holder sees a count of one (nobody can add to it without holding the block too),
    // and needs no atomic write.
    if (block->holders.load(std::memory_order_acquire) != 1 &&
        block->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) {
      return;
    }
    Drop(block);
  }
  static void Drop(SharedBlock<ValueList>* block) noexcept;
  static void Drop(SharedBlock<ValueMap>* block) noexcept;
  static void Drop(SharedBlock<TextMap>* block) noexcept;
  static void Drop(SharedBlock<std::vector<uint8_t>>* block) noexcept;
  [[gnu::noinline]] static void Drop(SharedHandle<AmfObject>* handle) noexcept;
  static void Drop(SharedHandle<Amf3Array>* handle) noexcept;
  // A fused array's dense part and block, for one without a named part that was never handed out.
  [[gnu::noinline]] static void DropElements(SharedHandle<Amf3Array>* handle) noexcept;
  template <class T>
  static SharedHandle<T>* NewHandle(std::shared_ptr<T> ptr);
  // An empty array's lazy handle, and the array it reaches (made when first asked for).
  [[gnu::always_inline]] static SharedHandle<Amf3Array>* NewLazyArray() {
    auto* handle = new (BlockPool::AllocateInline(sizeof(SharedHandle<Amf3Array>))) SharedHandle<Amf3Array>;
    handle->lazy = true;
    return handle;
  }
  static Amf3Array& ArrayOf(SharedHandle<Amf3Array>* handle);
  // The same to read, without making a lazy handle's array (it reads as an empty one).
  static const Amf3Array& ArrayToRead(const SharedHandle<Amf3Array>* handle);
  // Makes the shared_ptr of a fused handle (a lazy one's array with it), once, on whichever thread
  // asks first.
  static const std::shared_ptr<AmfObject>& HandOut(SharedHandle<AmfObject>* handle);
  static const std::shared_ptr<Amf3Array>& HandOut(SharedHandle<Amf3Array>* handle);
  static void FetchAhead(const Value& v) noexcept;
  // Lets go of every value held, in order, fetching the blocks of the next few ahead.
  static void ReleaseAll(ValueList& items) noexcept;
  static void ReleaseAll(ValueMap& entries) noexcept;
  Value& MoveAssignSlow(Value& other) noexcept;
  void CopyFrom(const Value& other);
  void MoveFrom(Value& other) noexcept;
  [[noreturn]] void WrongKind(const char* wanted) const;

  Kind kind_;
  union {
    bool bool_;
    uint8_t byte_;
    int16_t int16_;
    int32_t int32_;
    uint32_t uint32_;
    int64_t int64_;
    float single_;
    double double_;
    char16_t char_;
    TextBlock* text_;
    SharedBlock<ValueList>* list_;
    SharedBlock<ValueMap>* map_;
    SharedBlock<TextMap>* textMap_;
    SharedBlock<std::vector<uint8_t>>* bytes_;
    SharedHandle<AmfObject>* object_;
    SharedHandle<Amf3Array>* amf3Array_;
  };
};
static_assert(sizeof(Value) == 16, "a value is its kind and one word");

// Inline: the decoders move and drop values by the million, and a call per move costs more than
// the move.
inline void Value::ResetSlow() noexcept {
  switch (kind_) {
    case Kind::Text: Release(text_); break;
    case Kind::Array:
    case Kind::List:
    case Kind::ArrayList: Release(list_); break;
    case Kind::Map:
    case Kind::HashTable: Release(map_); break;
    case Kind::TextMap: Release(textMap_); break;
    case Kind::Bytes: Release(bytes_); break;
    case Kind::Object: Release(object_); break;
    case Kind::Amf3Array: Release(amf3Array_); break;
    default: break;
  }
}

inline void Value::MoveFrom(Value& other) noexcept {
  int64_ = other.int64_;  // the bits, or the pointer taken over: other lets go of it without releasing
  kind_ = other.kind_;
  other.kind_ = Kind::Null;
  other.int64_ = 0;
}

}  // namespace jx
