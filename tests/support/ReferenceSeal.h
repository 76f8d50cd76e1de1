#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tc::test {

// The game service's side of sealed payloads, built on OpenSSL so that it checks the SDK's own
// (nettle) code rather than repeating it: MD5 of the content, then the content, DES-CBC with
// PKCS#7 padding under the two halves of MD5(key text), in standard Base64.
class ReferenceSeal {
 public:
  static std::string SealBytes(std::string_view keyText, std::string_view content);
  static std::string Seal(std::string_view keyText, std::string_view content);  // Base64
  static std::optional<std::string> OpenBytes(std::string_view keyText, std::string_view sealed);
  static std::string Md5Hex(std::string_view bytes);
};

}  // namespace tc::test
