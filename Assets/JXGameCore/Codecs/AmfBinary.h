#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/Codecs/ByteStream.h"

namespace jx {

// Big-endian primitives shared by the AMF codecs. The four- and eight-byte routines move whole
// blocks (zero-filled past the end of the input); the 16-bit ones move single bytes, so past the
// end they see -1 bytes.
class AmfBinary {
 public:
  // First byte times 256 plus the second; negative when the input ended.
  static int ReadUInt16(ByteStream& s);
  static void WriteUInt16(ByteStream& s, uint16_t v);
  static int32_t ReadInt32(ByteStream& s);
  static void WriteInt32(ByteStream& s, int32_t v);
  static double ReadDouble(ByteStream& s);
  static void WriteDouble(ByteStream& s, double v);

  // n bytes as UTF-8, invalid sequences replaced; n beyond the remaining input is a truncation
  // error.
  static std::string ReadUtf8(ByteStream& s, size_t n);
  static std::string ReadShortString(ByteStream& s);
  static std::string ReadLongString(ByteStream& s);
  // A text longer than the length field can say is refused (unwritable), never cut.
  static void WriteShortString(ByteStream& s, std::string_view text);
  static void WriteLongString(ByteStream& s, std::string_view text);
};

}  // namespace jx
