#include "Assets/JXGameCore/Codecs/Amf3.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfBinary.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/Utf8.h"

namespace jx {

namespace {

// Budget units (about bytes of memory) each read value, member and dense slot costs.
// Fixed at what a value and a member once took, so that the limits stand where they always did.
constexpr uint64_t kValueUnits = 40;
constexpr uint64_t kMemberUnits = 72;

// Objects with fewer members keep them as pairs until asked for their map; bigger ones build it
// (and its index) at once, so that a look-up never searches many pairs.
constexpr size_t kPendingBelow = 64;
// Objects of up to this many members find a repeated name by comparing them, not by marks.
constexpr size_t kFewMembers = 4;
// Texts up to this long are held within their own block (no heap text to share).
constexpr size_t kShortText = 15;
constexpr uint32_t kMaxU29Integer = 0x1FFFFFFE;  // 0x1FFFFFFF itself goes as a double
constexpr size_t kMaxInlineLength = 0x0FFFFFFF;  // what a U29 header of length x 2 + 1 can say
// A member's name header, marker and longest scalar fit in this many bytes; a value's marker and
// longest scalar in this many.
constexpr ptrdiff_t kRoomForMember = 16;
constexpr ptrdiff_t kRoomForValue = 9;

// Whether every byte is below 0x80, eight at a time (such a text is valid UTF-8 as it stands).
// Words that overlap at the end, rather than a step per byte left over.
bool IsAscii(const char* p, size_t n) {
  uint64_t any = 0;
  uint64_t w;
  if (n >= 8) {
    const char* const last = p + n - 8;
    for (; p < last; p += 8) {
      std::memcpy(&w, p, 8);
      any |= w;
    }
    std::memcpy(&w, last, 8);
    any |= w;
  } else if (n >= 4) {
    uint32_t a, b;  // the first four bytes and the last four, overlapping
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + n - 4, 4);
    any = a | b;
  } else {
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  }
  return (any & 0x8080808080808080ull) == 0;
}

// A U29 at p, with at least four bytes left; p moves past it.
[[gnu::always_inline]] inline uint32_t U29At(const uint8_t*& p) {
  const uint8_t* q = p;
  uint32_t b0 = q[0];
  if (b0 < 0x80) {
    p = q + 1;
    return b0;
  }
  uint32_t b1 = q[1];
  if (b1 < 0x80) {
    p = q + 2;
    return ((b0 & 0x7F) << 7) | b1;
  }
  uint32_t b2 = q[2];
  if (b2 < 0x80) {
    p = q + 3;
    return ((b0 & 0x7F) << 14) | ((b1 & 0x7F) << 7) | b2;
  }
  p = q + 4;
  return ((b0 & 0x7F) << 22) | ((b1 & 0x7F) << 15) | ((b2 & 0x7F) << 8) | q[3];
}

// The big-endian double of the eight bytes at p.
[[gnu::always_inline]] inline double DoubleAt(const uint8_t* p) {
  uint64_t u;
  std::memcpy(&u, p, 8);
  if constexpr (std::endian::native == std::endian::little) u = __builtin_bswap64(u);
  return std::bit_cast<double>(u);
}

std::string At(size_t offset) { return " at offset " + std::to_string(offset); }

[[noreturn]] void TooDeepToWrite() {
  throw CodecError(CodecError::Kind::TooDeep, "value nests deeper than " + std::to_string(ByteStream::kMaxDepth) +
                                                  " levels (does it contain itself?)");
}

// The readers' errors, out of line so that their messages cost the hot paths nothing.
// "<what><n><unit> at offset <at> where only <remaining><rest>"
[[noreturn, gnu::noinline, gnu::cold]] void Truncated(const char* what, size_t n, const char* unit, size_t at,
                                                     size_t remaining, const char* rest) {
  throw CodecError(CodecError::Kind::Truncated, std::string(what) + std::to_string(n) + unit + At(at) +
                                                    " where only " + std::to_string(remaining) + rest);
}

[[noreturn, gnu::noinline, gnu::cold]] void EndsInside(const char* what, size_t at) {
  throw CodecError(CodecError::Kind::Truncated, std::string("input ends inside the ") + what + At(at));
}

[[noreturn, gnu::noinline, gnu::cold]] void BadReference(const char* what, size_t index, size_t at, size_t count,
                                                        const char* table) {
  throw CodecError(CodecError::Kind::IndexOutOfRange, std::string(what) + " reference " + std::to_string(index) +
                                                          At(at) + " beyond the " + std::to_string(count) + " " +
                                                          table + " read");
}

void CheckLength(size_t n, const char* what) {
  if (n > kMaxInlineLength) {
    throw CodecError(CodecError::Kind::Unwritable,
                     std::string(what) + " of " + std::to_string(n) + " does not fit an AMF3 length");
  }
}

}  // namespace

std::vector<uint8_t> Amf3::Serialize(const Value& value) {
  ByteStream s;
  WriteValue(s, value);
  return s.TakeArray();
}

// The reader's position, end and budget, taken from the stream for one value and handed back when
// it is read (or fails), so that they live in registers and locals rather than in the stream.
struct Amf3Cursor {
  explicit Amf3Cursor(ByteStream& stream)
      : s(stream),
        begin(stream.data_),
        p(stream.data_ + stream.pos_),
        end(stream.data_ + stream.size_),
        roomyMember(LastRoomy(kRoomForMember)),
        roomyValue(LastRoomy(kRoomForValue)),
        budget(stream.budget_),
        depth(stream.depth_) {}

  // Hands the position, budget and depth back to the stream.
  void Store() const {
    s.pos_ = static_cast<size_t>(p - begin);
    s.budget_ = budget;
    s.depth_ = depth;
  }
  size_t Offset(const uint8_t* at) const { return static_cast<size_t>(at - begin); }
  size_t Remaining() const { return static_cast<size_t>(end - p); }
  void Charge(uint64_t units) {
    if (units > budget) [[unlikely]] OverBudget();
    budget -= units;
  }
  // The same for a reader that keeps the position in a register of its own: `at` is where it is.
  void Charge(uint64_t units, const uint8_t* at) {
    if (units > budget) [[unlikely]] {
      p = at;
      OverBudget();
    }
    budget -= units;
  }
  void Enter() {
    if (++depth > ByteStream::kMaxDepth) [[unlikely]] TooDeep();
  }
  void Leave() { --depth; }

  [[noreturn, gnu::noinline, gnu::cold]] void OverBudget() const {
    Store();
    s.ThrowOverBudget();
  }
  [[noreturn, gnu::noinline, gnu::cold]] void TooDeep() const {
    Store();
    s.ThrowTooDeep();
  }

  ByteStream& s;
  const uint8_t* const begin;
  const uint8_t* p;
  const uint8_t* const end;
  // The last place with kRoomForMember bytes from it to the end, for a member, and kRoomForValue,
  // for an element: a member or element at or before it is read on the fast path. For a shorter
  // input, the start, where no member or element can be (they follow their container's header).
  const uint8_t* LastRoomy(ptrdiff_t room) const { return end - begin >= room ? end - room : begin; }
  const uint8_t* const roomyMember;
  const uint8_t* const roomyValue;
  uint64_t budget;
  int depth;
};

Value Amf3::Deserialize(std::span<const uint8_t> bytes) {
  ByteStream s(bytes);
  return Read(s);
}

Value Amf3::Read(ByteStream& s) {
  BlockPool::ArenaScope arena;  // the tree is built in this thread's arena
  // Each thread keeps its tables between reads, so that a read does not grow them from nothing;
  // a read inside another (never the case today) takes fresh ones.
  thread_local Amf3ReadContext kept;
  thread_local bool busy = false;
  if (busy) {
    Amf3ReadContext context;
    return ReadValue(s, context);
  }
  struct Release {
    ~Release() {
      kept.Clear();  // lets go of the objects read
      busy = false;
    }
  } release;
  busy = true;
  kept.Sole = true;
  return ReadValue(s, kept);
}

namespace {

// Runs one read on a cursor taken from the stream and hands the cursor back, also when the read
// fails; a failed read leaves the stream's depth where the read found it, as the levels it left
// would have.
template <class Read>
auto OnCursor(ByteStream& s, Read read) {
  Amf3Cursor c(s);
  const int depth = c.depth;
  try {
    auto result = read(c);
    c.Store();
    return result;
  } catch (...) {
    c.depth = depth;
    c.Store();
    throw;
  }
}

}  // namespace

Value Amf3::ReadValue(ByteStream& s, Amf3ReadContext& context) {
  return OnCursor(s, [&](Amf3Cursor& c) { return ReadNext(c, context, 0); });
}

std::string Amf3::ReadString(ByteStream& s, Amf3ReadContext& context) {
  return OnCursor(s, [&](Amf3Cursor& c) { return std::string(ReadStringView(c, context)); });
}

std::shared_ptr<Amf3Array> Amf3::ReadArray(ByteStream& s, Amf3ReadContext& context) {
  Value v = OnCursor(s, [&](Amf3Cursor& c) { return ReadArrayValue(c, context); });
  return v.AsAmf3Array();
}

std::shared_ptr<AmfObject> Amf3::ReadObject(ByteStream& s, Amf3ReadContext& context) {
  Value v = OnCursor(s, [&](Amf3Cursor& c) { return ReadObjectValue(c, context); });
  return v.AsObject();
}

uint32_t Amf3::ReadU29(ByteStream& s) {
  Amf3Cursor c(s);
  const uint32_t v = ReadU29(c);
  c.Store();
  return v;
}

uint32_t Amf3::ReadU29Near(Amf3Cursor& c) {
  auto next = [&c]() -> uint32_t { return c.p < c.end ? *c.p++ : 0xFF; };  // past the end: all bits set
  uint32_t v = 0;
  for (int i = 0; i < 3; ++i) {
    uint32_t b = next();
    if (!(b & 0x80)) return (v << 7) | b;
    v = (v << 7) | (b & 0x7F);
  }
  return (v << 8) | next();
}

// Inline: every value, text and name starts with one.
[[gnu::always_inline]] inline uint32_t Amf3::ReadU29(Amf3Cursor& c) {
  if (c.end - c.p < 4) [[unlikely]] return ReadU29Near(c);
  return ReadU29Room(c);
}

// With at least four bytes left.
[[gnu::always_inline]] inline uint32_t Amf3::ReadU29Room(Amf3Cursor& c) { return U29At(c.p); }

// Big-endian; past the end the missing bytes read as zero.
[[gnu::always_inline]] inline double Amf3::ReadDouble(Amf3Cursor& c) {
  if (c.Remaining() >= 8) [[likely]] {
    c.p += 8;
    return DoubleAt(c.p - 8);
  }
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u = (u << 8) | (c.p < c.end ? *c.p++ : 0);
  return std::bit_cast<double>(u);
}

// An array after its marker, with at least two bytes left: one that is empty and has no named part
// (most arrays of a document) is made at once.
[[gnu::always_inline]] inline Value Amf3::ReadArrayRoom(Amf3Cursor& c, Amf3ReadContext& context) {
  const uint8_t* p = c.p;
  if (p[0] == 0x01 && p[1] == 0x01 && c.depth < ByteStream::kMaxDepth) [[likely]] {
    c.p = p + 2;
    return Amf3ReadContext::MakeEmptyArray();
  }
  return ReadArrayValue(c, context);
}

// Inline into the readers of arrays and objects: most of what they hold are scalars and texts.
[[gnu::always_inline]] inline Value Amf3::ReadNext(Amf3Cursor& c, Amf3ReadContext& context, uint64_t units) {
  c.Charge(kValueUnits + units);
  const uint8_t* p = c.p;
  // The marker and the longest scalar fit the bytes left: no end to watch for (the common case).
  if (c.end - p < kRoomForValue) [[unlikely]] return ReadNextNear(c, context);
  c.p = p + 1;
  switch (p[0]) {
    case 0x02: return false;
    case 0x03: return true;
    case 0x04: return ReadU29Room(c);
    case 0x05: c.p = p + 9; return DoubleAt(p + 1);
    case 0x06: return ReadTextValue(c, context);
    case 0x09: return ReadArrayRoom(c, context);
    case 0x0A: return ReadObjectValue(c, context);
    default: return {};  // undefined, null, and the markers outside the subset
  }
}

Value Amf3::ReadNextNear(Amf3Cursor& c, Amf3ReadContext& context) {
  if (c.p == c.end) return {};  // past the end a value reads as null
  switch (*c.p++) {
    case 0x02: return false;
    case 0x03: return true;
    case 0x04: return ReadU29(c);
    case 0x05: return ReadDouble(c);
    case 0x06: return ReadTextValue(c, context);
    case 0x09: return ReadArrayValue(c, context);
    case 0x0A: return ReadObjectValue(c, context);
    default: return {};
  }
}

Value Amf3::ReadTextValue(Amf3Cursor& c, Amf3ReadContext& context) {
  const uint8_t* const at = c.p;
  uint32_t h = ReadU29(c);
  size_t index;
  if (h & 1) {
    size_t n = h >> 1;
    if (n == 0) return Value(std::string());
    std::string_view text = ReadInline(c, context, n, at).View();
    if (text.size() <= kShortText) return Value(text);
    index = context.Strings.size() - 1;
  } else {
    index = h >> 1;
    if (index >= context.Strings.size()) BadReference("string", index, c.Offset(at), context.Strings.size(), "texts");
    c.Charge(context.Strings[index].Size);  // every reference makes another copy
  }
  // A text repeated by reference, or a longer one, is made once and shared by the values that
  // repeat it.
  if (context.TextValues.size() <= index) [[unlikely]] context.GrowTextValues();
  Value& made = context.TextValues[index];
  if (made.IsNull()) {
    std::string_view text = context.Strings[index].View();
    made = text.size() <= kShortText ? Value(text) : Amf3ReadContext::MakeText(text);
  }
  return context.Share(made);
}

std::string_view Amf3::ReadStringView(Amf3Cursor& c, Amf3ReadContext& context) {
  const uint8_t* const at = c.p;
  uint32_t h = ReadU29(c);
  if (h & 1) {
    size_t n = h >> 1;
    if (n == 0) return {};
    return ReadInline(c, context, n, at).View();
  }
  size_t index = h >> 1;
  if (index >= context.Strings.size()) BadReference("string", index, c.Offset(at), context.Strings.size(), "texts");
  std::string_view text = context.Strings[index].View();
  c.Charge(text.size());  // every reference makes another copy
  return text;
}

Amf3ReadContext::Text& Amf3::ReadInline(Amf3Cursor& c, Amf3ReadContext& context, size_t n, const uint8_t* at) {
  if (n > c.Remaining()) Truncated("a text of ", n, " bytes", c.Offset(at), c.Remaining(), " remain");
  const char* p = reinterpret_cast<const char*>(c.p);
  c.p += n;
  if (!IsAscii(p, n) && Utf8::ValidLength(p, n) != n) {
    std::string& repaired = context.RepairedStrings.emplace_back();
    Utf8::AppendRepaired(repaired, p, n);
    p = repaired.data();
    n = repaired.size();
  }
  return context.Strings.emplace_back(Amf3ReadContext::Text{p, static_cast<uint32_t>(n), Amf3ReadContext::kNoName});
}

// Inline: every member starts with one.
template <bool kMember>
[[gnu::always_inline]] inline uint32_t Amf3::ReadName(Amf3Cursor& c, Amf3ReadContext& context, uint64_t& units) {
  const uint8_t* const at = c.p;
  uint32_t h = ReadU29(c);
  if (h & 1) [[unlikely]] {
    size_t n = h >> 1;
    if (n == 0) return 0;
    Amf3ReadContext::Text& read = ReadInline(c, context, n, at);
    if constexpr (kMember) units += read.Size;  // as stored (a repaired text may differ in length)
    return context.NameOf(read);
  }
  size_t index = h >> 1;
  if (index >= context.Strings.size()) BadReference("string", index, c.Offset(at), context.Strings.size(), "texts");
  Amf3ReadContext::Text& text = context.Strings[index];
  units += text.Size;  // every reference makes another copy
  if constexpr (kMember) units += text.Size;
  return text.Name != Amf3ReadContext::kNoName ? text.Name : context.NameOf(text);  // mostly a name seen before
}

Value Amf3::ReadArrayValue(Amf3Cursor& c, Amf3ReadContext& context) {
  c.Enter();
  const uint8_t* const at = c.p;
  size_t dense = ReadU29(c) >> 1;  // always inline: arrays take no place in the object table
  if (dense > c.Remaining()) Truncated("an array of ", dense, " elements", c.Offset(at), c.Remaining(), " bytes remain");
  c.Charge(dense * kValueUnits);
  Value made = Amf3ReadContext::MakeArray();
  Amf3Array& array = Amf3ReadContext::ArrayOf(made);
  if (c.p == c.end) EndsInside("named part of the array", c.Offset(at));
  if (*c.p == 0x01) {
    ++c.p;  // the empty name, inline: nearly every array has no named part
  } else {
    ReadNamedPart(c, context, array, at);
  }
  if (dense != 0) {
    // Past the end every element reads as null. Nothing read refers back to an array, so its
    // elements stay where they are while the nested values are read.
    ValueList(dense).swap(array.dense_);  // made at its size (the array is new: nothing to keep)
    Value* out = array.dense_.data();
    size_t i = 0;
    // With room for the marker and the longest scalar, as ReadNext reads, the position in a
    // register (the cursor's only around nested reads); the last bytes through ReadNext.
    const uint8_t* p = c.p;
    const uint8_t* const roomy = c.roomyValue;
    for (; i < dense && p <= roomy; ++i) {
      c.Charge(kValueUnits, p);
      auto nested = [&](auto read) {
        c.p = p + 1;
        Amf3ReadContext::Place(out[i], read());
        p = c.p;
      };
      switch (p[0]) {
        case 0x02: Amf3ReadContext::Place(out[i], Value(false)); ++p; break;
        case 0x03: Amf3ReadContext::Place(out[i], Value(true)); ++p; break;
        case 0x04: ++p; Amf3ReadContext::Place(out[i], Value(U29At(p))); break;
        case 0x05: Amf3ReadContext::Place(out[i], Value(DoubleAt(p + 1))); p += 9; break;
        case 0x06: nested([&] { return ReadTextValue(c, context); }); break;
        case 0x09: nested([&] { return ReadArrayRoom(c, context); }); break;
        case 0x0A: nested([&] { return ReadObjectValue(c, context); }); break;
        default: ++p; break;  // undefined, null, and the markers outside the subset: null as it is
      }
    }
    c.p = p;
    for (; i < dense && c.p != c.end; ++i) Amf3ReadContext::Place(out[i], ReadNext(c, context, 0));
  }
  c.Leave();
  return made;
}

void Amf3::ReadNamedPart(Amf3Cursor& c, Amf3ReadContext& context, Amf3Array& array, const uint8_t* at) {
  for (;;) {
    if (c.p == c.end) EndsInside("named part of the array", c.Offset(at));
    std::string_view name = ReadStringView(c, context);
    if (name.empty()) break;
    Value v = ReadNext(c, context, kMemberUnits + name.size());
    if (Value* old = array.associative_ ? array.associative_->Find(name) : nullptr) {
      // A repeated name replaces in place; what it held may still be referred to.
      context.KeepReplaced(std::move(*old));
      *old = std::move(v);
    } else {
      array.Associative().Set(std::string(name), std::move(v));
    }
  }
}

size_t Amf3::ReadTraits(Amf3Cursor& c, Amf3ReadContext& context, uint32_t f, const uint8_t* at) {
  Amf3ReadContext::TraitsRead traits;
  traits.IsDynamic = (f & 8) != 0;
  traits.ClassName = ReadStringView(c, context);
  size_t sealed = f >> 4;
  if (sealed > c.Remaining()) Truncated("traits of ", sealed, " members", c.Offset(at), c.Remaining(), " bytes remain");
  traits.MemberNames.reserve(sealed);
  for (size_t i = 0; i < sealed; ++i) {
    uint64_t units = 0;
    uint32_t name = ReadName<false>(c, context, units);
    if (name == 0) context.NameText(0);  // the empty name as a sealed member's: entered like the others
    traits.MemberNames.push_back(name);
    c.Charge(units);
  }
  // Whether the object is anonymous, dynamic and without sealed members, by traits, beside them.
  context.PlainTraits.reserve(context.Traits.size() + 1);
  const bool plain = traits.IsDynamic && traits.ClassName.empty() && traits.MemberNames.empty();
  context.Traits.push_back(std::move(traits));
  context.PlainTraits.push_back(plain);
  if (context.Traits.size() <= Amf3ReadContext::kFirstTraits) context.PlainFirstTraits[context.Traits.size() - 1] = plain;
  return context.Traits.size() - 1;
}

// A member whose name is a reference (of one or two bytes) to a name seen before, at p with at
// least kRoomForMember bytes left: the name, its charge and a scalar value read with the position,
// the budget and the top of the gathered members in the caller's registers (the cursor and the
// context have them only around the reads of nested values and on the way to an error). Gives 1
// when it read the member, 0 at the end of the members, -1 (having read nothing) for the general
// path.
[[gnu::always_inline]] inline int Amf3::ReadMemberRoom(Amf3Cursor& c, Amf3ReadContext& context, const uint8_t*& at,
                                                       uint64_t& budget, Amf3ReadContext::Member*& top) {
  const uint8_t* p = at;
  uint32_t h = p[0];
  if (h == 0x01) {
    at = p + 1;  // the empty name ends them
    return 0;
  }
  size_t length = 1;
  if (h >= 0x80) {
    if (p[1] >= 0x80) return -1;
    h = ((h & 0x7F) << 7) | p[1];
    length = 2;
  }
  // One or two bytes reach no further than the table of member references.
  static_assert(Amf3ReadContext::kMemberRefs == size_t{1} << 13, "a reference of 14 bits, less its flag");
  if (h & 1) return -1;
  const uint64_t ref = context.MemberRefs[h >> 1];
  if (ref == 0) return -1;  // beyond the texts read, or a text not yet a name
  const uint32_t name = static_cast<uint32_t>(ref);
  p += length;
  // The name's copy, the member and its value, drawn at once.
  const uint64_t units = kValueUnits + kMemberUnits + 2 * (ref >> 32);
  if (units > budget) [[unlikely]] {
    c.p = p;
    c.budget = budget;
    context.GatherTop = top;
    c.OverBudget();
  }
  budget -= units;
  if (top == context.GatherEnd) [[unlikely]] {
    context.GatherTop = top;
    context.GrowGathered();
    top = context.GatherTop;
  }
  // The member's entry takes the value's bits (it is above the stack's top until counted in).
  auto put = [&](Value&& v) {
    Amf3ReadContext::Put(*top++, name, std::move(v));
    return 1;
  };
  // A nested value's reader gathers its own members above this object's and takes them off again;
  // it may move the stack, but leaves room at its top, as there was before.
  auto nested = [&](auto read) {
    c.p = p + 1;
    c.budget = budget;
    context.GatherTop = top;
    Value v = read();
    at = c.p;
    budget = c.budget;
    top = context.GatherTop;
    return put(std::move(v));
  };
  switch (p[0]) {
    case 0x02: at = p + 1; return put(Value(false));
    case 0x03: at = p + 1; return put(Value(true));
    case 0x04: {
      at = p + 1;
      return put(Value(U29At(at)));
    }
    case 0x05: at = p + 9; return put(Value(DoubleAt(p + 1)));
    case 0x06: return nested([&] { return ReadTextValue(c, context); });
    case 0x09:
      // An empty array without a named part (as ReadArrayRoom makes it, without the cursor).
      if (p[1] == 0x01 && p[2] == 0x01 && c.depth < ByteStream::kMaxDepth) [[likely]] {
        at = p + 3;
        // Should the block fail, the stack lets go of the members gathered so far.
        c.budget = budget;
        context.GatherTop = top;
        return put(Amf3ReadContext::MakeEmptyArray());
      }
      return nested([&] { return ReadArrayValue(c, context); });
    case 0x0A: return nested([&] { return ReadObjectValue(c, context); });
    default: at = p + 1; return put(Value());
  }
}

// A member read on the general path, gathered; false (having read the empty name) at the end of the
// members. Out of line: it is taken near the end of the input, and for names read inline.
bool Amf3::ReadMemberApart(Amf3Cursor& c, Amf3ReadContext& context, const uint8_t* at) {
  if (c.p == c.end) EndsInside("members of the object", c.Offset(at));
  // What the name (and its copy, when a reference), the member and its value cost, drawn at once:
  // nothing is read between.
  uint64_t units = kMemberUnits;
  uint32_t name = ReadName<true>(c, context, units);
  if (name == 0) return false;  // the empty name ends them
  context.Gather(name, ReadNext(c, context, units));
  return true;
}

// The members of an object that does not keep them as pairs (a big one, or one that repeats a
// name), taken off the stack into its map. Out of line: few objects take it.
void Amf3::FillMembers(Amf3ReadContext& context, AmfObject& object, size_t n, bool distinct) {
  Amf3ReadContext::Member* const first = context.GatherTop - n;
  // Each member leaves the stack's hold as it is taken (should the map fail to grow, the rest stay
  // the stack's to let go of).
  if (distinct) {
    Value item;
    object.Members().AssignDistinct(n, [&](size_t i) {
      Amf3ReadContext::Member& m = first[i];
      item = Amf3ReadContext::TakeGathered(m);
      return ValueMap::Distinct{context.Names[m.Name], item, context.NameHashes[m.Name]};
    });
  } else {
    ValueMap& members = object.Members();
    members.Reserve(n);
    for (size_t i = 0; i < n; ++i) {
      Amf3ReadContext::Member& m = first[i];
      Value item = Amf3ReadContext::TakeGathered(m);
      std::string_view name = context.Names[m.Name];
      if (Value* old = members.Find(name)) {
        // A repeated name replaces in place; what it held may still be referred to.
        context.KeepReplaced(std::move(*old));
        *old = std::move(item);
      } else {
        members.Set(std::string(name), std::move(item));
      }
    }
  }
  context.GatherTop = first;  // every member was taken
}

// Inline for the objects that keep their pairs in their own block (nearly every one: anonymous,
// with fewer than kPendingBelow members); the others take the copy out of line.
template <bool kRoom>
[[gnu::always_inline]] inline Value Amf3::MakeGathered(Amf3ReadContext& context, size_t n,
                                                       std::string_view className) {
  const bool inPairs = kRoom || (n != 0 && n < kPendingBelow);
  const bool inRoom = kRoom;
  Value made = inRoom ? Amf3ReadContext::MakeObjectWithRoom(AmfObject::RoomBytes(n))
                      : Amf3ReadContext::MakeObject(className);
  AmfObject& object = Amf3ReadContext::ObjectOf(made);
  if (inRoom) object.roomAfter_ = static_cast<uint32_t>(AmfObject::RoomBytes(n));
  Amf3ReadContext::Member* const first = context.GatherTop - n;
  // Hands the object the pairs made for it (and a hold on their table): in the room after it, or in
  // the block of their own.
  static_assert(kPendingBelow <= UINT16_MAX, "a count of pairs kept in the room fits the object");
  auto keepPairs = [&](AmfObject::PendingMembers* pending) {
    if (inRoom) {
      object.roomTable_ = context.NameTable;
      object.roomCount_ = static_cast<uint16_t>(n);
      object.inline_ = true;
    } else {
      object.pending_ = pending;
    }
  };
  // The names of a small object (most objects) are told apart by comparing their numbers.
  if (inPairs && n <= kFewMembers) {
    bool repeats = false;
    for (size_t i = 1; i < n; ++i) {
      for (size_t j = 0; j < i; ++j) repeats |= first[i].Name == first[j].Name;
    }
    if (!repeats) [[likely]] {
      AmfObject::PendingMembers* pending = inRoom ? nullptr : AmfObject::NewPending(context.NameTable, n);
      const std::string** const texts = context.NameTexts.data();  // every name's text is entered
      AmfObject::PendingMember* out = inRoom ? object.RoomPairs() : pending->begin();
      for (size_t i = 0; i < n; ++i) {
        new (out + i) AmfObject::PendingMember{texts[first[i].Name], Amf3ReadContext::ValueOf(first[i])};
      }
      context.HoldNameTable();
      keepPairs(pending);
      context.GatherTop = first;  // the pairs hold the values now
      return made;
    }
    FillMembers(context, object, n, false);
    return made;
  }
  // Names are numbered by text, so a repeated name shows as a number marked twice.
  const uint32_t mark = ++context.Mark;
  uint32_t* const marks = context.NameMarks.data();
  bool distinct = true;
  if (inPairs) [[likely]] {
    // The pairs of name and value as gathered: no text of a name per member. They are made while
    // the names are marked; should one repeat, the stack keeps the values for the map to take.
    AmfObject::PendingMembers* pending = inRoom ? nullptr : AmfObject::NewPending(context.NameTable, n);
    const std::string** const texts = context.NameTexts.data();  // every name's text is entered
    AmfObject::PendingMember* out = inRoom ? object.RoomPairs() : pending->begin();
    Amf3ReadContext::Member* m = first;
    for (; m != context.GatherTop; ++m, ++out) {
      uint32_t& marked = marks[m->Name];
      if (marked == mark) [[unlikely]] break;
      marked = mark;
      new (out) AmfObject::PendingMember{texts[m->Name], Amf3ReadContext::ValueOf(*m)};
    }
    if (m == context.GatherTop) [[likely]] {
      context.HoldNameTable();
      keepPairs(pending);
      context.GatherTop = first;  // the pairs hold the values now
      return made;
    }
    // The stack holds the values still: the pairs made so far are copies of their bits, let go of
    // without a word (the room, with the object's block).
    if (!inRoom) BlockPool::Free(pending, AmfObject::PendingBytes(n));
    distinct = false;
  } else {
    for (size_t i = 0; i < n; ++i) {
      uint32_t& marked = marks[first[i].Name];
      if (marked == mark) {
        distinct = false;
        break;
      }
      marked = mark;
    }
  }
  FillMembers(context, object, n, distinct);
  return made;
}

Value Amf3::MakeGatheredApart(Amf3ReadContext& context, size_t n, std::string_view className) {
  return MakeGathered<false>(context, n, className);
}

// Inline: the object comes back as its handle, in a register, rather than as a value in memory.
[[gnu::always_inline]] inline Value Amf3::ReadObjectValue(Amf3Cursor& c, Amf3ReadContext& context) {
  return Amf3ReadContext::AdoptObject(ReadObjectHandle(c, context));
}

// Nearly every object is anonymous and dynamic, without sealed members, and its traits a reference
// to traits read before: read here, its traits not looked at beyond the flag beside them. The
// others, and references to objects, are read apart.
SharedHandle<AmfObject>* Amf3::ReadObjectHandle(Amf3Cursor& c, Amf3ReadContext& context) {
  c.Enter();
  const uint8_t* const at = c.p;
  const uint8_t* const end = c.end;
  // A header of one byte that refers to traits (one of the first few) rather than to an object.
  if (at == end || (at[0] & 0x83) != 0x01 || context.PlainFirstTraits[at[0] >> 2] == 0) [[unlikely]] {
    return ReadObjectApart(c, context);
  }
  const uint8_t* p = at + 1;
  const uint64_t before = c.budget;
  uint64_t budget = c.budget;
  size_t n = 0;
  const uint8_t* const roomy = c.roomyMember;
  Amf3ReadContext::Member* top = context.GatherTop;
  for (;;) {
    // Nearly every member is a name seen before and a scalar, with plenty of input left.
    if (p <= roomy) [[likely]] {
      int read = ReadMemberRoom(c, context, p, budget, top);
      if (read > 0) {
        ++n;
        continue;
      }
      if (read == 0) break;
    }
    c.p = p;
    c.budget = budget;
    context.GatherTop = top;
    const bool read = ReadMemberApart(c, context, at);
    p = c.p;
    budget = c.budget;
    top = context.GatherTop;
    if (!read) break;
    ++n;
  }
  c.p = p;
  c.budget = budget;
  context.GatherTop = top;
  Value made = n != 0 && n < kPendingBelow ? MakeGathered<true>(context, n, {}) : MakeGatheredApart(context, n, {});
  context.EnterObject(made, before - budget + kValueUnits);
  c.Leave();
  return Amf3ReadContext::TakeObject(made);
}

// An object (the depth entered for it) that ReadObjectHandle does not read itself: a reference to
// an object, traits read inline, traits beyond the first few, or traits with a class name or sealed
// members or without dynamic ones.
SharedHandle<AmfObject>* Amf3::ReadObjectApart(Amf3Cursor& c, Amf3ReadContext& context) {
  const uint8_t* const at = c.p;
  const uint32_t f = ReadU29(c);
  if (IsReference(f)) {
    size_t index = f >> 1;
    if (index >= context.Objects.size()) BadReference("object", index, c.Offset(at), context.Objects.size(), "objects");
    c.Charge(context.Objects[index].Weight);
    c.Leave();
    return context.ShareObjectHandle(index);
  }
  size_t traitsIndex;
  if (f & 2) {
    traitsIndex = ReadTraits(c, context, f, at);
  } else {
    traitsIndex = f >> 2;
    if (traitsIndex >= context.PlainTraits.size()) {
      BadReference("traits", traitsIndex, c.Offset(at), context.Traits.size(), "traits");
    }
  }
  const uint64_t before = c.budget;
  bool dynamic = true;
  std::string_view className;
  size_t n = 0;
  if (context.PlainTraits[traitsIndex] == 0) {
    // Nested reads may add traits and move the table, but not the names a traits holds; they
    // gather their members above this object's and take them off again, but may move the stack.
    const Amf3ReadContext::TraitsRead& traits = context.Traits[traitsIndex];
    dynamic = traits.IsDynamic;
    className = traits.ClassName;
    const std::span<const uint32_t> sealedNames(traits.MemberNames);
    n = sealedNames.size();
    for (uint32_t name : sealedNames) {
      context.Gather(name, ReadNext(c, context, kMemberUnits + context.Names[name].size()));
    }
  }
  if (dynamic) {
    while (ReadMemberApart(c, context, at)) ++n;
  }
  Value made = n != 0 && n < kPendingBelow && className.empty() ? MakeGathered<true>(context, n, {})
                                                                 : MakeGatheredApart(context, n, className);
  context.EnterObject(made, before - c.budget + kValueUnits);
  c.Leave();
  return Amf3ReadContext::TakeObject(made);
}

void Amf3::WriteU29(ByteStream& s, uint32_t v) {
  if (v <= 0x7F) {
    s.WriteByte(static_cast<uint8_t>(v));
  } else if (v < 0x4000) {
    uint8_t b[2] = {static_cast<uint8_t>((v >> 7) | 0x80), static_cast<uint8_t>(v & 0x7F)};
    s.Write(b, 2);
  } else if (v < 0x200000) {
    uint8_t b[3] = {static_cast<uint8_t>((v >> 14) | 0x80), static_cast<uint8_t>((v >> 7) | 0x80),
                    static_cast<uint8_t>(v & 0x7F)};
    s.Write(b, 3);
  } else {
    uint8_t b[4] = {static_cast<uint8_t>((v >> 22) | 0x80), static_cast<uint8_t>((v >> 15) | 0x80),
                    static_cast<uint8_t>((v >> 8) | 0x80), static_cast<uint8_t>(v & 0xFF)};
    s.Write(b, 4);
  }
}

void Amf3::WriteString(ByteStream& s, std::string_view text) {
  CheckLength(text.size(), "a text");
  WriteU29(s, static_cast<uint32_t>(text.size() * 2 + 1));
  s.Write(text.data(), text.size());
}

void Amf3::WriteValue(ByteStream& s, const Value& value) { WriteValueAt(s, value, 0); }

void Amf3::WriteValueAt(ByteStream& s, const Value& value, int depth) {
  using Kind = Value::Kind;
  auto writeDouble = [&](double d) {
    s.WriteByte(0x05);
    AmfBinary::WriteDouble(s, d);
  };
  auto beginObject = [&](const std::string& className) {
    if (depth >= ByteStream::kMaxDepth) TooDeepToWrite();
    s.WriteByte(0x0A);
    s.WriteByte(0x0B);  // inline object, inline traits, dynamic, no sealed members
    WriteString(s, className);
  };
  auto writeMembers = [&](const ValueMap& members) {
    for (const auto& [name, v] : members) {
      if (name.empty()) {
        // An empty name ends the members on reading, so it cannot carry a value.
        if (v.IsText()) continue;
        throw CodecError(CodecError::Kind::Unwritable,
                         std::string("a member with an empty name and a ") + Value::KindName(v.GetKind()) +
                             " value cannot be read back");
      }
      WriteString(s, name);
      WriteValueAt(s, v, depth + 1);
    }
    s.WriteByte(0x01);
  };

  switch (value.GetKind()) {
    case Kind::Null: s.WriteByte(0x01); return;
    case Kind::Byte:
      s.WriteByte(0x04);
      WriteU29(s, value.AsByte());
      return;
    case Kind::Int32: {
      int32_t v = value.AsInt32();
      if (static_cast<uint32_t>(v) < 0x1FFFFFFF) {
        s.WriteByte(0x04);
        WriteU29(s, static_cast<uint32_t>(v));
      } else {
        writeDouble(v);
      }
      return;
    }
    case Kind::UInt32: {
      uint32_t v = value.AsUInt32();
      if (v <= kMaxU29Integer) {
        s.WriteByte(0x04);
        WriteU29(s, v);
      } else {
        writeDouble(v);
      }
      return;
    }
    case Kind::Single: writeDouble(Convert::RoundTripGeneral(value.AsSingle())); return;
    case Kind::Double: writeDouble(Convert::RoundTripGeneral(value.AsDouble())); return;
    case Kind::Boolean: s.WriteByte(value.AsBool() ? 0x03 : 0x02); return;
    case Kind::Text:
      s.WriteByte(0x06);
      WriteString(s, value.TextView());
      return;
    case Kind::Amf3Array: {
      if (depth >= ByteStream::kMaxDepth) TooDeepToWrite();
      const Amf3Array& a = value.Amf3ArrayToRead();
      CheckLength(a.DenseCount(), "an array");
      s.WriteByte(0x09);
      WriteU29(s, static_cast<uint32_t>(a.DenseCount() * 2 + 1));
      for (const auto& [name, v] : a.AssociativeValues()) {
        if (name.empty()) {
          throw CodecError(CodecError::Kind::Unwritable, "a named array element with an empty name cannot be read back");
        }
        WriteString(s, name);
        WriteValueAt(s, v, depth + 1);
      }
      s.WriteByte(0x01);
      for (const Value& v : a.DenseValues()) WriteValueAt(s, v, depth + 1);
      return;
    }
    case Kind::Array: {
      if (depth >= ByteStream::kMaxDepth) TooDeepToWrite();
      const ValueList& items = value.Items();
      CheckLength(items.size(), "an array");
      s.WriteByte(0x09);
      WriteU29(s, static_cast<uint32_t>(items.size() * 2 + 1));
      s.WriteByte(0x01);
      for (const Value& v : items) WriteValueAt(s, v, depth + 1);
      return;
    }
    case Kind::Bytes: {
      const std::vector<uint8_t>& bytes = value.ByteItems();
      CheckLength(bytes.size(), "an array");
      s.WriteByte(0x09);
      WriteU29(s, static_cast<uint32_t>(bytes.size() * 2 + 1));
      s.WriteByte(0x01);
      for (uint8_t b : bytes) {
        s.WriteByte(0x04);
        WriteU29(s, b);
      }
      return;
    }
    case Kind::Object: {
      const AmfObject& o = value.AsObjectRef();
      beginObject(o.ClassName());
      writeMembers(o.Members());
      return;
    }
    case Kind::Map:
    case Kind::HashTable:
      beginObject(std::string());
      writeMembers(value.Entries());
      return;
    case Kind::TextMap:
      beginObject(std::string());
      for (const auto& [name, text] : value.TextEntries()) {
        if (name.empty()) continue;
        WriteString(s, name);
        s.WriteByte(0x06);
        WriteString(s, text);
      }
      s.WriteByte(0x01);
      return;
    default: s.WriteByte(0x00); return;  // undefined: 16- and 64-bit integers, characters, lists
  }
}

}  // namespace jx
