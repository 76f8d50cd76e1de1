#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kuv {

// The standard algorithms under the sealed payloads: MD5 and DES (nettle), PKCS#7 padding and
// Base64. Byte strings are std::string.
class KuvCipher {
 public:
  using Digest = std::array<std::uint8_t, 16>;
  using Block = std::array<std::uint8_t, 8>;

  static Digest Md5(std::string_view bytes);

  // DES in CBC mode with PKCS#7 padding (block 8). Parity bits of the key are ignored and weak
  // keys are accepted, as the peer's cipher does. Decrypt answers nullopt for a length that is not
  // a positive multiple of 8 or for bad padding.
  static std::string DesCbcPkcs7Encrypt(const Block& key, const Block& iv, std::string_view plain);
  static std::optional<std::string> DesCbcPkcs7Decrypt(const Block& key, const Block& iv,
                                                       std::string_view sealed);

  // Standard Base64 (RFC 4648, "+" "/", "=" padding, no line breaks).
  static std::string Base64Encode(std::string_view bytes);
  // White space and "=" are skipped anywhere; any other character outside the alphabet, or a last
  // group of a single character, makes the text unreadable (nullopt).
  static std::optional<std::string> Base64Decode(std::string_view text);
};

}  // namespace kuv
