#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Assets/JXGameCore/Codecs/Amf3ReadContext.h"
#include "Assets/JXGameCore/Codecs/ByteStream.h"
#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

class AmfObject;
class Amf3Array;
struct Amf3Cursor;

// AMF3 reader and writer for the subset the server channel speaks: undefined, null, booleans,
// integers, doubles, strings, arrays and objects. XML, dates, byte arrays, vectors and
// dictionaries read as null and consume nothing further. Integers read as their raw unsigned 29
// bits. The writer never emits references.
//
// Damaged input raises CodecError: a reference beyond its table, a length or count beyond the
// remaining bytes, input that ends inside a member list, nesting or expansion beyond the limits of
// ByteStream. Values the writer cannot put into bytes that read back are refused the same way.
class Amf3 {
 public:
  static std::vector<uint8_t> Serialize(const Value& value);
  // The first value of the bytes; what follows it is ignored.
  static Value Deserialize(std::span<const uint8_t> bytes);

  // One value with a fresh read context.
  static Value Read(ByteStream& s);
  static Value ReadValue(ByteStream& s, Amf3ReadContext& context);
  static std::string ReadString(ByteStream& s, Amf3ReadContext& context);
  static std::shared_ptr<Amf3Array> ReadArray(ByteStream& s, Amf3ReadContext& context);
  static std::shared_ptr<AmfObject> ReadObject(ByteStream& s, Amf3ReadContext& context);
  static uint32_t ReadU29(ByteStream& s);

  static void Write(ByteStream& s, const Value& value) { WriteValue(s, value); }
  static void WriteValue(ByteStream& s, const Value& value);
  // Bits above bit 28 are lost.
  static void WriteU29(ByteStream& s, uint32_t v);
  static void WriteString(ByteStream& s, std::string_view text);

  static bool IsReference(uint32_t header) { return (header & 1) == 0; }

 private:
  // The reader proper works on a cursor taken from the stream and handed back when the value is
  // read, so that its position and budget stay in registers rather than in the stream.
  static uint32_t ReadU29(Amf3Cursor& c);
  static uint32_t ReadU29Near(Amf3Cursor& c);  // the last bytes, where a U29 may run past the end
  static uint32_t ReadU29Room(Amf3Cursor& c);
  static double ReadDouble(Amf3Cursor& c);
  static std::string_view ReadStringView(Amf3Cursor& c, Amf3ReadContext& context);
  // One value, drawing units more from the budget with its own.
  static Value ReadNext(Amf3Cursor& c, Amf3ReadContext& context, uint64_t units);
  // The same, charged already, in the last bytes of the input.
  static Value ReadNextNear(Amf3Cursor& c, Amf3ReadContext& context);
  // The values that follow their marker.
  static Value ReadArrayValue(Amf3Cursor& c, Amf3ReadContext& context);
  static Value ReadArrayRoom(Amf3Cursor& c, Amf3ReadContext& context);
  static Value ReadTextValue(Amf3Cursor& c, Amf3ReadContext& context);
  static Value ReadObjectValue(Amf3Cursor& c, Amf3ReadContext& context);
  // The same, the value's handle handed over (never null).
  static SharedHandle<AmfObject>* ReadObjectHandle(Amf3Cursor& c, Amf3ReadContext& context);
  [[gnu::noinline]] static SharedHandle<AmfObject>* ReadObjectApart(Amf3Cursor& c, Amf3ReadContext& context);
  // A text of n bytes read inline (its header at `at`), entered in the table.
  static Amf3ReadContext::Text& ReadInline(Amf3Cursor& c, Amf3ReadContext& context, size_t n, const uint8_t* at);
  // A member name, by its number among the context's distinct names (0: the empty name); what a
  // reference costs is added to units, for the caller to draw, and for a member's name what the
  // name itself costs too.
  template <bool kMember>
  static uint32_t ReadName(Amf3Cursor& c, Amf3ReadContext& context, uint64_t& units);
  // A member read on the fast path, where it can be.
  static int ReadMemberRoom(Amf3Cursor& c, Amf3ReadContext& context, const uint8_t*& at, uint64_t& budget,
                            Amf3ReadContext::Member*& top);
  [[gnu::noinline]] static bool ReadMemberApart(Amf3Cursor& c, Amf3ReadContext& context, const uint8_t* at);
  // The named part of an array, up to the empty name.
  static void ReadNamedPart(Amf3Cursor& c, Amf3ReadContext& context, Amf3Array& array, const uint8_t* at);
  // Traits read inline, entered in the table; gives their index.
  static size_t ReadTraits(Amf3Cursor& c, Amf3ReadContext& context, uint32_t header, const uint8_t* at);
  // The object of the last n members gathered, which it takes off the stack.
  template <bool kRoom>
  static Value MakeGathered(Amf3ReadContext& context, size_t n, std::string_view className);
  [[gnu::noinline]] static Value MakeGatheredApart(Amf3ReadContext& context, size_t n, std::string_view className);
  // The members of an object that keeps no pairs into its map, off the stack.
  [[gnu::noinline]] static void FillMembers(Amf3ReadContext& context, AmfObject& object, size_t n, bool distinct);
  static void WriteValueAt(ByteStream& s, const Value& value, int depth);
};

}  // namespace jx
