/*
 * Turns Value trees into AMF0 bytes and back. Reading goes from Deserialize through Read to
 * ReadValue, which picks a reader by marker byte and recurses for strict arrays and, through
 * ReadObject, for members. Position, budget and nesting live in the shared ByteStream, so nested
 * values draw on the same limits. Writing goes through WriteValueAt, which carries its depth as an
 * argument instead. Several kinds of Value share one marker, so a tree read back may hold other
 * kinds than the one written.
 */
#include "Assets/JXGameCore/Codecs/Amf0.h"

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/AmfBinary.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"

namespace jx {

namespace {

// Fixed at what a value and a member once took, so that the limits stand where they always did.
constexpr uint64_t kValueUnits = 40;
constexpr uint64_t kMemberUnits = 72;

std::string At(size_t offset) { return " at offset " + std::to_string(offset); }

[[noreturn]] void TooDeepToWrite() {
  throw CodecError(CodecError::Kind::TooDeep, "value nests deeper than " + std::to_string(ByteStream::kMaxDepth) +
                                                  " levels (does it contain itself?)");
}

}  // namespace

std::vector<uint8_t> Amf0::Serialize(const Value& value) {
  ByteStream s;
  WriteValue(s, value);
  return s.TakeArray();
}

Value Amf0::Deserialize(std::span<const uint8_t> bytes) {
  ByteStream s(bytes);
  return Read(s);
}

Value Amf0::Read(ByteStream& s) {
  BlockPool::ArenaScope arena;  // the tree is built in this thread's arena
  bool end = false;
  return ReadValue(s, end);
}

Value Amf0::ReadValue(ByteStream& s, bool& end) {
  s.Charge(kValueUnits);
  size_t at = s.Position();
  switch (s.ReadByte()) {
    case 0x00: return AmfBinary::ReadDouble(s);
    case 0x01: return s.ReadByte() != 0;
    case 0x02: return AmfBinary::ReadShortString(s);
    case 0x03: return Value(ReadObject(s));
    case 0x08:
      // It must still be read to step past it; the members end at the end marker, as for 0x03.
      AmfBinary::ReadInt32(s);  // the count plays no part
      return Value(ReadObject(s));
    // ReadObject stops on this flag; Read and strict arrays ignore it and keep the null.
    case 0x09: end = true; return {};
    case 0x0A: {
      ByteStream::Nesting nesting(s);
      int32_t count = AmfBinary::ReadInt32(s);
      // Each element takes at least its marker byte, so a count above the bytes left cannot be
      // complete. Checked before the list is allocated: a count of 1000 with 10 bytes left throws
      // here.
      if (count < 0 || static_cast<size_t>(count) > s.Remaining()) {
        throw CodecError(CodecError::Kind::Truncated, "a strict array of " + std::to_string(count) + " elements" +
                                                          At(at) + " where " + std::to_string(s.Remaining()) +
                                                          " bytes remain");
      }
      // Pays for the list's slots up front; ReadValue charges each element again. Three numbers
      // cost 120 here and 120 as they are read, besides the array's own 40.
      s.Charge(static_cast<uint64_t>(count) * kValueUnits);
      ValueList items(static_cast<size_t>(count));
      // Past the end every element would read as null, which it already is.
      for (size_t i = 0; i < items.size() && !s.AtEnd(); ++i) {
        bool itemEnd = false;  // an object end inside the array reads as a null element
        items[i] = ReadValue(s, itemEnd);
      }
      return Value::MakeArray(std::move(items));
    }
    case 0x0C: return AmfBinary::ReadLongString(s);
    // Continues on the same stream, so what follows the AMF3 value is read from where it ended.
    case 0x11: return Amf3::Read(s);
    default: return {};  // null, undefined and the markers outside the subset
  }
}

std::shared_ptr<AmfObject> Amf0::ReadObject(ByteStream& s) {
  ByteStream::Nesting nesting(s);
  size_t at = s.Position();
  auto object = MakePooled<AmfObject>();
  for (;;) {
    // The loop leaves only at an end marker, which input that has run out can no longer supply.
    // Unlike a strict array, a cut-off object is therefore an error.
    if (s.AtEnd()) {
      throw CodecError(CodecError::Kind::Truncated, "input ends inside the members of the object" + At(at));
    }
    std::string name = AmfBinary::ReadShortString(s);
    bool end = false;
    Value v = ReadValue(s, end);
    if (end) break;  // the name before the end marker (normally empty) is dropped
    // A member named "level" costs 72 + 5 = 77 units on top of what its value was charged.
    s.Charge(kMemberUnits + name.size());
    object->Set(std::move(name), std::move(v));
  }
  return object;
}

void Amf0::WriteAmf3Value(ByteStream& s, const Value& value) {
  s.WriteByte(0x11);
  Amf3::WriteValue(s, value);
}

void Amf0::WriteValue(ByteStream& s, const Value& value) { WriteValueAt(s, value, 0); }

void Amf0::WriteValueAt(ByteStream& s, const Value& value, int depth) {
  using Kind = Value::Kind;
  // Every number goes out as a double, so an Int32 of 7 becomes 00 40 1C and six zero bytes, and
  // reads back as a Double.
  auto writeNumber = [&](double d) {
    s.WriteByte(0x00);
    AmfBinary::WriteDouble(s, d);
  };
  // Called before a container's first byte. It stops the recursion for a value that contains
  // itself; scalars at the limit are still written.
  auto beginCollection = [&] {
    if (depth >= ByteStream::kMaxDepth) TooDeepToWrite();
  };
  // ReadObject reads a name before every marker, so the end marker 0x09 needs an empty name (two
  // zero length bytes) ahead of it.
  auto endObject = [&] {
    uint8_t end[3] = {0x00, 0x00, 0x09};
    s.Write(end, 3);
  };
  // ReadValue takes the count as signed and rejects negatives, hence the limit at the largest
  // int32.
  auto writeCount = [&](size_t n) {
    if (n > 0x7FFFFFFF) {
      throw CodecError(CodecError::Kind::Unwritable, "an array of " + std::to_string(n) + " elements is too long");
    }
    s.WriteByte(0x0A);
    AmfBinary::WriteInt32(s, static_cast<int32_t>(n));
  };

  switch (value.GetKind()) {
    case Kind::Null: s.WriteByte(0x05); return;
    case Kind::Byte: writeNumber(value.AsByte()); return;
    case Kind::Int32: writeNumber(value.AsInt32()); return;
    case Kind::UInt32: writeNumber(value.AsUInt32()); return;
    case Kind::Single: writeNumber(Convert::RoundTripGeneral(value.AsSingle())); return;
    case Kind::Double: writeNumber(Convert::RoundTripGeneral(value.AsDouble())); return;
    case Kind::Boolean:
      s.WriteByte(0x01);
      s.WriteByte(value.AsBool() ? 1 : 0);
      return;
    case Kind::Text: {
      std::string_view text = value.TextView();
      // The short form has a 16-bit length: 65535 bytes still fit it, 65536 take the long form.
      if (text.size() > 0xFFFF) {
        s.WriteByte(0x0C);
        AmfBinary::WriteLongString(s, text);
      } else {
        s.WriteByte(0x02);
        AmfBinary::WriteShortString(s, text);
      }
      return;
    }
    case Kind::Array: {
      beginCollection();
      const ValueList& items = value.Items();
      writeCount(items.size());
      for (const Value& v : items) WriteValueAt(s, v, depth + 1);
      return;
    }
    // Each byte grows to nine, marker and double: 1000 bytes take 5 + 9000. They read back as an
    // array of doubles. Nothing nests here, so no depth check is needed.
    case Kind::Bytes: {
      const std::vector<uint8_t>& bytes = value.ByteItems();
      writeCount(bytes.size());
      for (uint8_t b : bytes) writeNumber(b);
      return;
    }
    case Kind::Object:
    case Kind::Map:
    case Kind::HashTable: {
      beginCollection();
      // An object's class name is not written, so it reads back as anonymous, just like a map.
      const ValueMap& members = value.GetKind() == Kind::Object ? value.AsObjectRef().Members() : value.Entries();
      s.WriteByte(0x03);
      for (const auto& [name, v] : members) {
        AmfBinary::WriteShortString(s, name);  // refuses names beyond 65535 bytes
        WriteValueAt(s, v, depth + 1);
      }
      endObject();
      return;
    }
    // The values are texts, which cannot nest, so this case does without beginCollection.
    case Kind::TextMap: {
      s.WriteByte(0x03);
      for (const auto& [name, text] : value.TextEntries()) {
        AmfBinary::WriteShortString(s, name);
        WriteValueAt(s, Value(text), depth + 1);
      }
      endObject();
      return;
    }
    // The reader turns this marker into null, so such a value is lost while the rest of the tree
    // stays readable.
    default: s.WriteByte(0x0D); return;  // unsupported: 16- and 64-bit integers, characters, lists, Amf3Array
  }
}

}  // namespace jx
