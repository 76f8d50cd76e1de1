#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Assets/JXGameCore/Codecs/ByteStream.h"
#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

class AmfObject;

// AMF0 reader and writer for numbers, booleans, strings, objects, ECMA arrays (read as objects),
// strict arrays (read as plain arrays), null and the switch to AMF3 (marker 0x11). Every other
// marker reads as null and consumes nothing further. Errors as for Amf3.
class Amf0 {
 public:
  static std::vector<uint8_t> Serialize(const Value& value);
  // The first value of the bytes; what follows it is ignored.
  static Value Deserialize(std::span<const uint8_t> bytes);

  static Value Read(ByteStream& s);
  // end is set when the value read was the object-end marker.
  static Value ReadValue(ByteStream& s, bool& end);
  // Members up to the object-end marker, into an anonymous AmfObject.
  static std::shared_ptr<AmfObject> ReadObject(ByteStream& s);

  static void Write(ByteStream& s, const Value& value) { WriteValue(s, value); }
  static void WriteValue(ByteStream& s, const Value& value);
  // The switch marker, then the value in AMF3.
  static void WriteAmf3Value(ByteStream& s, const Value& value);

 private:
  static void WriteValueAt(ByteStream& s, const Value& value, int depth);
};

}  // namespace jx
