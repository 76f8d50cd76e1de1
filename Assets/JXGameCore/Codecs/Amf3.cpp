#include "Assets/JXGameCore/Codecs/Amf3.h"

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
// Texts up to this long are held within their own block (no heap text to share).
constexpr size_t kShortText = 15;
constexpr uint32_t kMaxU29Integer = 0x1FFFFFFE;  // 0x1FFFFFFF itself goes as a double
constexpr size_t kMaxInlineLength = 0x0FFFFFFF;  // what a U29 header of length x 2 + 1 can say

// Whether every byte is below 0x80, eight at a time (such a text is valid UTF-8 as it stands).
bool IsAscii(const char* p, size_t n) {
  uint64_t any = 0;
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    any |= w;
  }
  for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
  return (any & 0x8080808080808080ull) == 0;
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

uint32_t Amf3::ReadU29Near(ByteStream& s) {
  uint32_t v = 0;
  for (int i = 0; i < 3; ++i) {
    int b = s.ReadByte();
    if (b < 0) b = 0xFF;  // past the end a byte reads with all bits set
    if (!(b & 0x80)) return (v << 7) | static_cast<uint32_t>(b);
    v = (v << 7) | static_cast<uint32_t>(b & 0x7F);
  }
  int b = s.ReadByte();
  if (b < 0) b = 0xFF;
  return (v << 8) | static_cast<uint32_t>(b);
}

// Inline into the readers of arrays and objects: most of what they hold are scalars and texts.
[[gnu::always_inline]] inline Value Amf3::ReadNext(ByteStream& s, Amf3ReadContext& context, uint64_t units) {
  s.Charge(kValueUnits + units);
  switch (s.ReadByte()) {
    case 0x02: return false;
    case 0x03: return true;
    case 0x04: return ReadU29(s);
    case 0x05: return AmfBinary::ReadDouble(s);
    case 0x06: return ReadTextValue(s, context);
    case 0x09: return ReadArrayValue(s, context);
    case 0x0A: return ReadObjectValue(s, context);
    default: return {};  // undefined, null, and the markers outside the subset
  }
}

Value Amf3::ReadValue(ByteStream& s, Amf3ReadContext& context) { return ReadNext(s, context, 0); }

Value Amf3::ReadTextValue(ByteStream& s, Amf3ReadContext& context) {
  size_t at = s.Position();
  uint32_t h = ReadU29(s);
  size_t index;
  if (h & 1) {
    size_t n = h >> 1;
    if (n == 0) return Value(std::string());
    std::string_view text = ReadInline(s, context, n, at).View();
    if (text.size() <= kShortText) return Value(text);
    index = context.Strings.size() - 1;
  } else {
    index = h >> 1;
    if (index >= context.Strings.size()) BadReference("string", index, at, context.Strings.size(), "texts");
    std::string_view text = context.Strings[index].View();
    s.Charge(text.size());  // every reference makes another copy
    if (text.size() <= kShortText) return Value(text);
  }
  // A longer text is made once and shared by the values that repeat it.
  if (context.TextValues.size() <= index) context.TextValues.resize(context.Strings.size());
  Value& made = context.TextValues[index];
  if (made.IsNull()) made = Amf3ReadContext::MakeText(context.Strings[index].View());
  return context.Share(made);
}

std::string Amf3::ReadString(ByteStream& s, Amf3ReadContext& context) {
  return std::string(ReadStringView(s, context));
}

std::string_view Amf3::ReadStringView(ByteStream& s, Amf3ReadContext& context) {
  size_t at = s.Position();
  uint32_t h = ReadU29(s);
  if (h & 1) {
    size_t n = h >> 1;
    if (n == 0) return {};
    return ReadInline(s, context, n, at).View();
  }
  size_t index = h >> 1;
  if (index >= context.Strings.size()) BadReference("string", index, at, context.Strings.size(), "texts");
  std::string_view text = context.Strings[index].View();
  s.Charge(text.size());  // every reference makes another copy
  return text;
}

Amf3ReadContext::Text& Amf3::ReadInline(ByteStream& s, Amf3ReadContext& context, size_t n, size_t at) {
  if (n > s.Remaining()) Truncated("a text of ", n, " bytes", at, s.Remaining(), " remain");
  const char* p = reinterpret_cast<const char*>(s.Take(n));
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
[[gnu::always_inline]] inline uint32_t Amf3::ReadName(ByteStream& s, Amf3ReadContext& context, uint64_t& units) {
  size_t at = s.Position();
  uint32_t h = ReadU29(s);
  if (h & 1) {
    size_t n = h >> 1;
    if (n == 0) return 0;
    Amf3ReadContext::Text& read = ReadInline(s, context, n, at);
    if constexpr (kMember) units += read.Size;  // as stored (a repaired text may differ in length)
    return context.NameOf(read);
  }
  size_t index = h >> 1;
  if (index >= context.Strings.size()) BadReference("string", index, at, context.Strings.size(), "texts");
  Amf3ReadContext::Text& text = context.Strings[index];
  units += text.Size;  // every reference makes another copy
  if constexpr (kMember) units += text.Size;
  return text.Name != Amf3ReadContext::kNoName ? text.Name : context.NameOf(text);  // mostly a name seen before
}

std::shared_ptr<Amf3Array> Amf3::ReadArray(ByteStream& s, Amf3ReadContext& context) {
  return ReadArrayValue(s, context).AsAmf3Array();
}

std::shared_ptr<AmfObject> Amf3::ReadObject(ByteStream& s, Amf3ReadContext& context) {
  return ReadObjectValue(s, context).AsObject();
}

Value Amf3::ReadArrayValue(ByteStream& s, Amf3ReadContext& context) {
  ByteStream::Nesting nesting(s);
  size_t at = s.Position();
  size_t dense = ReadU29(s) >> 1;  // always inline: arrays take no place in the object table
  if (dense > s.Remaining()) Truncated("an array of ", dense, " elements", at, s.Remaining(), " bytes remain");
  s.Charge(dense * kValueUnits);
  Value made = Amf3ReadContext::MakeArray();
  Amf3Array& array = Amf3ReadContext::ArrayOf(made);
  if (s.AtEnd()) EndsInside("named part of the array", at);
  if (*s.Peek() == 0x01) {
    s.Skip(1);  // the empty name, inline: nearly every array has no named part
  } else {
    ReadNamedPart(s, context, array, at);
  }
  if (dense == 0) return made;
  // Past the end every element reads as null.
  array.dense_.reserve(dense);
  for (size_t i = 0; i < dense && !s.AtEnd(); ++i) array.dense_.push_back(ReadNext(s, context, 0));
  array.dense_.resize(dense);
  return made;
}

void Amf3::ReadNamedPart(ByteStream& s, Amf3ReadContext& context, Amf3Array& array, size_t at) {
  for (;;) {
    if (s.AtEnd()) EndsInside("named part of the array", at);
    std::string_view name = ReadStringView(s, context);
    if (name.empty()) break;
    Value v = ReadNext(s, context, kMemberUnits + name.size());
    if (Value* old = array.associative_ ? array.associative_->Find(name) : nullptr) {
      // A repeated name replaces in place; what it held may still be referred to.
      context.KeepReplaced(std::move(*old));
      *old = std::move(v);
    } else {
      array.Associative().Set(std::string(name), std::move(v));
    }
  }
}

size_t Amf3::ReadTraits(ByteStream& s, Amf3ReadContext& context, uint32_t f, size_t at) {
  Amf3ReadContext::TraitsRead traits;
  traits.IsDynamic = (f & 8) != 0;
  traits.ClassName = ReadStringView(s, context);
  size_t sealed = f >> 4;
  if (sealed > s.Remaining()) Truncated("traits of ", sealed, " members", at, s.Remaining(), " bytes remain");
  traits.MemberNames.reserve(sealed);
  for (size_t i = 0; i < sealed; ++i) {
    uint64_t units = 0;
    traits.MemberNames.push_back(ReadName<false>(s, context, units));
    s.Charge(units);
  }
  context.Traits.push_back(std::move(traits));
  return context.Traits.size() - 1;
}

Value Amf3::ReadObjectValue(ByteStream& s, Amf3ReadContext& context) {
  ByteStream::Nesting nesting(s);
  size_t at = s.Position();
  uint32_t f = ReadU29(s);
  if (IsReference(f)) {
    size_t index = f >> 1;
    if (index >= context.Objects.size()) BadReference("object", index, at, context.Objects.size(), "objects");
    s.Charge(context.ObjectWeights[index]);
    return context.Share(context.Objects[index]);
  }
  size_t traitsIndex;
  if (f & 2) {
    traitsIndex = ReadTraits(s, context, f, at);
  } else {
    traitsIndex = f >> 2;
    if (traitsIndex >= context.Traits.size()) {
      BadReference("traits", traitsIndex, at, context.Traits.size(), "traits");
    }
  }
  uint64_t before = s.BudgetLeft();
  // Nested reads may add traits and move the table, but not the names a traits holds; they gather
  // their members above this object's and take them off again, but may move the buffer: reach
  // this object's by index.
  std::vector<Amf3ReadContext::Member>& gathered = context.Gathered;
  const size_t base = gathered.size();
  const Amf3ReadContext::TraitsRead& traits = context.Traits[traitsIndex];
  const bool dynamic = traits.IsDynamic;
  const std::string_view className = traits.ClassName;
  const std::span<const uint32_t> sealedNames(traits.MemberNames);
  for (uint32_t name : sealedNames) {
    Value v = ReadNext(s, context, kMemberUnits + context.Names[name].size());
    gathered.emplace_back(name, std::move(v));
  }
  if (dynamic) {
    for (;;) {
      if (s.AtEnd()) EndsInside("members of the object", at);
      // What the name (and its copy, when a reference), the member and its value cost, drawn at
      // once: nothing is read between.
      uint64_t units = kMemberUnits;
      uint32_t name = ReadName<true>(s, context, units);
      if (name == 0) break;  // the empty name ends them
      Value v = ReadNext(s, context, units);
      gathered.emplace_back(name, std::move(v));
    }
  }
  Value made = Amf3ReadContext::MakeObject(className);
  AmfObject& object = Amf3ReadContext::ObjectOf(made);
  Amf3ReadContext::Member* const first = gathered.data() + base;
  const size_t n = gathered.size() - base;
  // Names are numbered by text, so a repeated name shows as a number marked twice.
  const uint32_t mark = ++context.Mark;
  bool distinct = true;
  for (size_t i = 0; i < n; ++i) {
    uint32_t& marked = context.NameMarks[first[i].Name];
    if (marked == mark) {
      distinct = false;
      break;
    }
    marked = mark;
  }
  if (distinct && n != 0 && n < kPendingBelow) {
    // The pairs of name and value as gathered: no text of a name per member.
    if (!context.NameTable) context.EnterNameText(first[0].Name);
    AmfObject::PendingMembers* pending = AmfObject::NewPending(context.NameTable, n);
    context.HoldNameTable();
    AmfObject::PendingMember* out = pending->begin();
    for (size_t i = 0; i < n; ++i) {
      new (&out[i]) AmfObject::PendingMember{context.NameText(first[i].Name), std::move(first[i].Item)};
    }
    object.pending_ = pending;
  } else if (distinct) {
    object.Members().AssignDistinct(n, [&](size_t i) {
      Amf3ReadContext::Member& m = first[i];
      return ValueMap::Distinct{context.Names[m.Name], m.Item, context.NameHashes[m.Name]};
    });
  } else {
    ValueMap& members = object.Members();
    members.Reserve(n);
    for (size_t i = 0; i < n; ++i) {
      Amf3ReadContext::Member& m = first[i];
      std::string_view name = context.Names[m.Name];
      if (Value* old = members.Find(name)) {
        // A repeated name replaces in place; what it held may still be referred to.
        context.KeepReplaced(std::move(*old));
        *old = std::move(m.Item);
      } else {
        members.Set(std::string(name), std::move(m.Item));
      }
    }
  }
  gathered.erase(gathered.begin() + static_cast<std::ptrdiff_t>(base), gathered.end());
  context.EnterObject(made);
  context.ObjectWeights.push_back(before - s.BudgetLeft() + kValueUnits);
  return made;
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
      const Amf3Array& a = value.AsAmf3ArrayRef();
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
