/*
 * Converts numbers and length-prefixed text between a ByteStream and big-endian bytes. The string
 * routines build on the integer ones: a reader takes a 16- or 32-bit byte count and hands it to
 * ReadUtf8, which checks it against the remaining input and repairs invalid UTF-8. No state is
 * kept here; the stream's position carries progress from one call to the next, so reads must
 * follow the order of the writes.
 */
#include "Assets/JXGameCore/Codecs/AmfBinary.h"

#include <bit>
#include <cstring>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Utf8.h"

namespace jx {

int AmfBinary::ReadUInt16(ByteStream& s) {
  int hi = s.ReadByte();
  int lo = s.ReadByte();
  return hi * 256 + lo;
}

void AmfBinary::WriteUInt16(ByteStream& s, uint16_t v) {
  s.WriteByte(static_cast<uint8_t>(v >> 8));
  s.WriteByte(static_cast<uint8_t>(v));
}

int32_t AmfBinary::ReadInt32(ByteStream& s) {
  uint8_t b[4];
  s.Read(b, 4);
  // The bytes are widened to unsigned before the shift, so a first byte of 0x80 or more does not
  // run into the sign bit of an int: FF FF FF FE gives -2.
  return static_cast<int32_t>((uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3]);
}

void AmfBinary::WriteInt32(ByteStream& s, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  uint8_t b[4] = {static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
                  static_cast<uint8_t>(u)};
  s.Write(b, 4);
}

double AmfBinary::ReadDouble(ByteStream& s) {
  uint64_t u = 0;
  if (s.Remaining() >= 8) {  // one load where the bytes are all there
    std::memcpy(&u, s.Take(8), 8);
    if constexpr (std::endian::native == std::endian::little) u = __builtin_bswap64(u);
    return std::bit_cast<double>(u);
  }
  // Fewer than eight bytes are left, and the missing ones count as zeros: with only 3F F0
  // remaining the result is 1.0.
  uint8_t b[8];
  s.Read(b, 8);
  for (uint8_t x : b) u = (u << 8) | x;
  return std::bit_cast<double>(u);
}

void AmfBinary::WriteDouble(ByteStream& s, double v) {
  auto u = std::bit_cast<uint64_t>(v);
  uint8_t b[8];
  for (int i = 7; i >= 0; --i) {
    b[i] = static_cast<uint8_t>(u);
    u >>= 8;
  }
  s.Write(b, 8);
}

std::string AmfBinary::ReadUtf8(ByteStream& s, size_t n) {
  // Checked before the bytes are taken, so a bad length ends in an error and not in a huge string.
  if (n > s.Remaining()) {
    throw CodecError(CodecError::Kind::Truncated, "a text of " + std::to_string(n) + " bytes at offset " +
                                                      std::to_string(s.Position()) + " where only " +
                                                      std::to_string(s.Remaining()) + " remain");
  }
  const char* p = reinterpret_cast<const char*>(s.Take(n));
  size_t valid = Utf8::ValidLength(p, n);
  if (valid == n) return std::string(p, n);
  std::string text;
  text.reserve(n + 8);
  Utf8::AppendRepaired(text, p, n);
  return text;
}

std::string AmfBinary::ReadShortString(ByteStream& s) {
  size_t at = s.Position();
  int n = ReadUInt16(s);
  if (n < 0) {
    throw CodecError(CodecError::Kind::Truncated, "input ends inside a text length at offset " + std::to_string(at));
  }
  return ReadUtf8(s, static_cast<size_t>(n));
}

std::string AmfBinary::ReadLongString(ByteStream& s) {
  size_t at = s.Position();
  int32_t n = ReadInt32(s);
  if (n < 0) {
    throw CodecError(CodecError::Kind::Truncated,
                     "negative text length " + std::to_string(n) + " at offset " + std::to_string(at));
  }
  return ReadUtf8(s, static_cast<size_t>(n));
}

void AmfBinary::WriteShortString(ByteStream& s, std::string_view text) {
  // The limit counts bytes, not characters, and is tested before the length goes out, so a refusal
  // writes nothing: 65535 bytes pass, 65536 throw.
  if (text.size() > 0xFFFF) {
    throw CodecError(CodecError::Kind::Unwritable,
                     "a text of " + std::to_string(text.size()) + " bytes does not fit a 16-bit length");
  }
  WriteUInt16(s, static_cast<uint16_t>(text.size()));
  s.Write(text.data(), text.size());
}

void AmfBinary::WriteLongString(ByteStream& s, std::string_view text) {
  // The limit is the largest signed value because ReadLongString takes a set top bit as a negative
  // length and refuses it.
  if (text.size() > 0x7FFFFFFF) {
    throw CodecError(CodecError::Kind::Unwritable,
                     "a text of " + std::to_string(text.size()) + " bytes does not fit a 32-bit length");
  }
  WriteInt32(s, static_cast<int32_t>(text.size()));
  s.Write(text.data(), text.size());
}

}  // namespace jx
