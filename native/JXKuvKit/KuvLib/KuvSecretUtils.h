#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kuv {

// Seals and opens byte payloads under a key text shared with the game service: DES-CBC with
// PKCS#7 padding over the MD5 digest of the content followed by the content; key and vector are
// the two halves of the MD5 of the key text. Every failure answers nullopt, without a log.
class KuvSecretUtils {
 public:
  static std::optional<std::string> encrypt(std::string_view key, std::optional<std::string_view> data);
  static std::optional<std::string> decrypt(std::string_view key, std::optional<std::string_view> data);
  static std::optional<std::string> encryptb64(std::string_view key,
                                               std::optional<std::string_view> data);
  static std::optional<std::string> decryptb64(std::string_view key,
                                               std::optional<std::string_view> data);
};

}  // namespace kuv
