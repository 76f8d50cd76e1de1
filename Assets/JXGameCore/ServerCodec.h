#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// The byte frame of the server-request channel, for requests and replies alike:
//
//   offset  size  content
//   0       2     version, big-endian: 0x00 0x64
//   2       16    MD5 of the salt's bytes followed by the scrambled body (replies: not checked)
//   18      rest  body: the zlib stream (level 9) of one value's AMF3 bytes, every byte
//                 exclusive-or'ed with the low 8 bits of its direction's scramble value
//
// The salt and the scramble values are settings (ServerProtocol). Errors are CodecError.
class ServerCodec {
 public:
  static constexpr int32_t Version = 100;
  static constexpr std::size_t kDigestLength = 16;
  static constexpr std::size_t kHeaderLength = 2;
  // A reply that inflates beyond this is refused rather than held.
  static constexpr std::size_t kMaxInflatedSize = 32u << 20;

  // The request frame of the value; a value the AMF3 writer refuses, or a failed compression, is
  // an error.
  static std::vector<uint8_t> Encode(const Value& value);
  // True when the bytes can be a reply frame: at least 18 of them, starting 0x00 0x64.
  static bool CheckHeader(std::span<const uint8_t> bytes);
  // The reply (bytes that passed CheckHeader) as JSON text; nothing when the value holds what the
  // JSON writer cannot write. A body that does not inflate, inflates beyond kMaxInflatedSize or
  // does not read as AMF3 is an error.
  static std::optional<std::string> Decode(std::span<const uint8_t> frame);
  static std::array<uint8_t, 16> Md5(std::span<const uint8_t> bytes);
};

}  // namespace jx
