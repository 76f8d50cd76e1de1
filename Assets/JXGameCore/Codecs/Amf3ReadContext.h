#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/Amf3Traits.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

class AmfObject;

// The reference tables of one top-level AMF3 read; nothing is shared between reads.
struct Amf3ReadContext {
  static constexpr uint32_t kNoName = static_cast<uint32_t>(-1);

  Amf3ReadContext() = default;
  Amf3ReadContext(const Amf3ReadContext&) = delete;
  Amf3ReadContext& operator=(const Amf3ReadContext&) = delete;
  ~Amf3ReadContext() {
    ReleaseGathered();
    ReleaseObjects();
    ReleaseNameTable();
  }

  // A text read inline. It views the input bytes, or a repaired copy kept below, so the input must
  // outlive the context. Name is its number among the distinct member names, once it served as one.
  struct Text {
    const char* Data;
    uint32_t Size;
    uint32_t Name;
    std::string_view View() const { return {Data, Size}; }
  };
  // Traits as read: sealed member names by their numbers among the distinct names.
  struct TraitsRead {
    bool IsDynamic = false;
    std::string_view ClassName;
    std::vector<uint32_t> MemberNames;
  };
  // A member gathered before its object's table is built: its name and the bits of its value, which
  // it holds while it is on the stack (below GatherTop) and no longer once taken off, so that
  // moving it to its object is a copy of the bits with nothing left behind to clear.
  struct Member {
    uint32_t Name;
    Value::Kind Kind;
    uint64_t Bits;
  };

  // Whether nothing the read makes can reach another thread before Clear (a read of
  // Amf3::Read's own): the tables then hold what they keep without counting it, and share texts
  // and names by plain increments rather than atomic ones.
  bool Sole = false;

  // Texts read inline, in order (the empty text never enters).
  std::vector<Text> Strings;
  // What a member whose name is a reference of one or two bytes (to a text among the first
  // kMemberRefs) needs of the text, by its place: once the text served as a name, its name number
  // and above it the text's size; 0 while it did not (the empty text never enters, so that its
  // name, number 0, is never one of them).
  static constexpr size_t kMemberRefs = size_t{1} << 13;  // the places two bytes of a reference reach
  const uint64_t* MemberRefs = kNoMemberRefs;             // kNoMemberRefs until a text is first a name
  std::vector<uint64_t> MemberRefTable;                   // kMemberRefs long once made
  static const uint64_t kNoMemberRefs[kMemberRefs];
  // The value made of each longer text read as a value, by its place among Strings (null where
  // none was made), for its repeats to share.
  ValueList TextValues;
  // Makes room in TextValues for every text read so far, and as many again, so that a document of
  // many texts grows the table a few times rather than at each text.
  void GrowTextValues();
  // An object read, and what it cost to build (charged again whenever a reference repeats it).
  struct ObjectRead {
    SharedHandle<AmfObject>* Handle;
    uint64_t Weight;
  };
  // Objects in order of completion: a nested object takes a lower index than its container. A sole
  // read holds them uncounted (the tree holds them, and what it lets go of during the read waits in
  // Replaced), so that the table is let go of at once; any other holds one count of each.
  std::vector<ObjectRead> Objects;
  ValueList Replaced;
  std::vector<TraitsRead> Traits;
  // Beside each traits: whether they are dynamic, without a class name or sealed members.
  std::vector<uint8_t> PlainTraits;
  // The same for the traits a header of one byte refers to, the first kFirstTraits, without a
  // bound to check: 0 beyond the traits read.
  static constexpr size_t kFirstTraits = 32;
  uint8_t PlainFirstTraits[kFirstTraits] = {};

  // Texts whose bytes were not valid UTF-8, as repaired.
  std::deque<std::string> RepairedStrings;
  // Members gather here, each object's above those of the objects it is nested in, so that its
  // member table is allocated once at its final size, its names made texts only once, in the table.
  // The stack runs from the first entry up to GatherTop; the entries above hold nothing, whatever
  // their bits, and wait for the next members, up to GatherEnd (the end of the entries).
  std::vector<Member> Gathered;
  Member* GatherTop = nullptr;
  Member* GatherEnd = nullptr;
  // How many members the stack holds.
  size_t GatheredCount() const { return static_cast<size_t>(GatherTop - Gathered.data()); }
  // Pushes a member onto the stack, taking the item's bits.
  [[gnu::always_inline]] void Gather(uint32_t name, Value&& item) {
    if (GatherTop == GatherEnd) [[unlikely]] GrowGathered();
    GatherTop->Name = name;
    GatherTop->Kind = item.kind_;
    GatherTop->Bits = item.int64_;
    item.kind_ = Value::Kind::Null;
    item.int64_ = 0;
    ++GatherTop;
  }
  void GrowGathered();
  // Puts a member in the free entry at the top, taking the item's bits, for a reader that keeps
  // the top in a register of its own (and hands it back before anything else reads the stack).
  [[gnu::always_inline]] static void Put(Member& entry, uint32_t name, Value&& item) {
    entry.Name = name;
    entry.Kind = item.kind_;
    entry.Bits = item.int64_;
    item.kind_ = Value::Kind::Null;
    item.int64_ = 0;
  }
  // The value a gathered member holds, for its new place to own: the member's entry is then to be
  // taken off the stack (or cleared) without another word.
  [[gnu::always_inline]] static Value ValueOf(const Member& m) {
    Value v;
    v.kind_ = m.Kind;
    v.int64_ = m.Bits;
    return v;
  }
  // The value of a gathered member, which no longer holds it.
  [[gnu::always_inline]] static Value TakeGathered(Member& m) {
    Value v = ValueOf(m);
    m.Kind = Value::Kind::Null;
    return v;
  }
  // Lets go of the members still on the stack (those of a read that failed) and empties it.
  void ReleaseGathered() noexcept;

  // The distinct member names (number 0 is the empty name), each with its map hash, so that a
  // name repeated over thousands of objects is hashed and compared once; and a mark per name
  // that finds a repeated name within one object without comparing texts.
  std::vector<std::string_view> Names{std::string_view()};
  std::vector<uint32_t> NameHashes{ValueMap::HashName({})};
  std::vector<uint32_t> NameMarks{0};
  std::vector<uint32_t> NameSlots;  // name number + 1, 0 = free; a power of two long
  uint32_t Mark = 0;
  // The names as texts in the name table the objects read share, by name number: entered as each
  // name is first read (the empty name only once a sealed member has it; null until then).
  std::vector<const std::string*> NameTexts{nullptr};
  AmfNameTable* NameTable = nullptr;  // one of its holders, made when first needed

  // Enters an object just read in the table.
  void EnterObject(const Value& object, uint64_t weight) {
    SharedHandle<AmfObject>* handle = object.object_;
    Objects.push_back(ObjectRead{handle, weight});
    if (!Sole) handle->holders.fetch_add(1, std::memory_order_relaxed);  // once it is entered
  }
  // A copy of an object in the table, as a hold on its handle.
  SharedHandle<AmfObject>* ShareObjectHandle(size_t index) const {
    SharedHandle<AmfObject>* handle = Objects[index].Handle;
    if (Sole) {
      Hold(handle->holders);
    } else {
      handle->holders.fetch_add(1, std::memory_order_relaxed);
    }
    return handle;
  }
  // An object's value as the hold on its handle it is, and back.
  [[gnu::always_inline]] static SharedHandle<AmfObject>* TakeObject(Value& object) {
    SharedHandle<AmfObject>* handle = object.object_;
    object.kind_ = Value::Kind::Null;
    object.int64_ = 0;
    return handle;
  }
  [[gnu::always_inline]] static Value AdoptObject(SharedHandle<AmfObject>* handle) {
    Value v;
    v.kind_ = Value::Kind::Object;
    v.object_ = handle;
    return v;
  }
  // Moves a value into a null one, or into uninitialised room for one, taking its bits.
  [[gnu::always_inline]] static void Place(Value& null, Value&& v) {
    null.kind_ = v.kind_;
    null.int64_ = v.int64_;
    v.kind_ = Value::Kind::Null;
    v.int64_ = 0;
  }
  // A copy of a value the tables made during this read (a text or an object).
  Value Share(const Value& made) const {
    if (!Sole || made.IsScalar()) return made;
    Value copy;
    if (made.kind_ == Value::Kind::Text) {
      Hold(made.text_->holders);
    } else {
      Hold(made.object_->holders);
    }
    copy.kind_ = made.kind_;
    copy.int64_ = made.int64_;
    return copy;
  }
  // A text of the bytes given (a longer one, for the values that repeat it to share).
  static Value MakeText(std::string_view bytes) { return Value::MakeTextOf(bytes); }
  // An object for the reader to fill: anonymous ones (nearly all) pass no text.
  static Value MakeObject(std::string_view className) {
    if (!className.empty()) return Value::MakeObject(std::string(className));
    Value v;
    v.kind_ = Value::Kind::Object;
    v.object_ = Value::NewFused<AmfObject>();
    return v;
  }
  // An anonymous object with room after it, in its block, for the reader to put its members in
  // (the reader notes the room in the object).
  [[gnu::always_inline]] static Value MakeObjectWithRoom(size_t room) {
    Value v;
    v.kind_ = Value::Kind::Object;
    v.object_ = Value::NewFusedWithRoom<AmfObject>(room);
    return v;
  }
  // An empty array for the reader to fill.
  [[gnu::always_inline]] static Value MakeArray() {
    Value v;
    v.kind_ = Value::Kind::Amf3Array;
    v.amf3Array_ = Value::NewFused<Amf3Array>();
    return v;
  }
  // An empty array without a named part, as it stays: its handle alone, the array made only when
  // asked for.
  [[gnu::always_inline]] static Value MakeEmptyArray() {
    Value v;
    v.kind_ = Value::Kind::Amf3Array;
    v.amf3Array_ = Value::NewLazyArray();
    return v;
  }
  // What a value the reader made holds.
  static AmfObject& ObjectOf(const Value& v) { return *v.object_->FusedObject(); }
  static Amf3Array& ArrayOf(const Value& v) { return *v.amf3Array_->FusedObject(); }
  // Takes a hold on the name table for an object that keeps its names there.
  void HoldNameTable() const {
    if (Sole) {
      NameTable->holders.store(NameTable->holders.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    } else {
      NameTable->holders.fetch_add(1, std::memory_order_relaxed);
    }
  }
  // Keeps a value the tree lets go of until the read ends: a later reference may still name it.
  void KeepReplaced(Value&& v) {
    if (!v.IsScalar()) Replaced.push_back(std::move(v));
  }

  // The number of the name the text spells, adding it when new.
  uint32_t NameOf(Text& text);
  uint32_t NumberName(const Text& text);  // the same, not noted in the text
  // The name's text in the shared table, entered when new.
  const std::string* NameText(uint32_t name) {
    const std::string*& text = NameTexts[name];
    return text ? text : EnterNameText(name);
  }
  const std::string* EnterNameText(uint32_t name);
  void ReleaseNameTable() noexcept;

 private:
  template <class N>
  static void Hold(std::atomic<N>& holders) {
    holders.store(holders.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  // Lets go of the tables' holds on a sole read's values.
  void ReleaseSole() noexcept;
  // Lets go of the holds the table of objects has (none for a sole read) and empties it.
  void ReleaseObjects() noexcept;

 public:
  // Empties the tables for another read, keeping their storage.
  void Clear();
};

}  // namespace jx
