/*
 * Places the MD5 digest of the content in front of it before encryption, so that opening can tell
 * a wrong key or altered bytes from real content. encrypt and decrypt mirror each other and must
 * change together; the base64 pair only adds a text layer around them.
 */
#include "native/JXKuvKit/KuvLib/KuvSecretUtils.h"

#include <algorithm>
#include <cstring>

#include "native/JXKuvKit/KuvLib/KuvCipher.h"

namespace kuv {
namespace {

struct KeyMaterial {
  KuvCipher::Block key;
  KuvCipher::Block iv;
};

// Bytes 0 to 7 of the digest become the key and bytes 8 to 15 the vector, so both sides need only
// the same text.
KeyMaterial MaterialOf(std::string_view keyText) {
  const KuvCipher::Digest d = KuvCipher::Md5(keyText);
  KeyMaterial m;
  std::copy(d.begin(), d.begin() + 8, m.key.begin());
  std::copy(d.begin() + 8, d.end(), m.iv.begin());
  return m;
}

}  // namespace

std::optional<std::string> KuvSecretUtils::encrypt(std::string_view key,
                                                   std::optional<std::string_view> data) {
  if (!data || data->empty()) return std::nullopt;
  const KeyMaterial m = MaterialOf(key);
  const KuvCipher::Digest digest = KuvCipher::Md5(*data);
  std::string plain;
  plain.reserve(digest.size() + data->size());
  plain.append(reinterpret_cast<const char*>(digest.data()), digest.size());
  plain.append(*data);
  return KuvCipher::DesCbcPkcs7Encrypt(m.key, m.iv, plain);
}

std::optional<std::string> KuvSecretUtils::decrypt(std::string_view key,
                                                   std::optional<std::string_view> data) {
  // The shortest sealed form is 24 bytes: 16 of digest and 1 of content make 17, padded to the
  // next multiple of DES's 8-byte block.
  if (!data || data->size() < 24 || data->size() % 8 != 0) return std::nullopt;
  const KeyMaterial m = MaterialOf(key);
  auto plain = KuvCipher::DesCbcPkcs7Decrypt(m.key, m.iv, *data);
  // substr(16) below throws on a shorter text, so the length is checked first.
  if (!plain || plain->size() < 16) return std::nullopt;
  const std::string_view content = std::string_view(*plain).substr(16);
  const KuvCipher::Digest digest = KuvCipher::Md5(content);
  // Catches a wrong key whose result happens to end in valid padding.
  if (std::memcmp(digest.data(), plain->data(), digest.size()) != 0) return std::nullopt;
  // content is a view into plain, so the digest may be cut off only after the comparison.
  plain->erase(0, 16);
  return plain;
}

std::optional<std::string> KuvSecretUtils::encryptb64(std::string_view key,
                                                      std::optional<std::string_view> data) {
  auto sealed = encrypt(key, data);
  if (!sealed) return std::nullopt;
  return KuvCipher::Base64Encode(*sealed);
}

std::optional<std::string> KuvSecretUtils::decryptb64(std::string_view key,
                                                      std::optional<std::string_view> data) {
  if (!data) return std::nullopt;
  auto sealed = KuvCipher::Base64Decode(*data);
  if (!sealed) return std::nullopt;
  return decrypt(key, *sealed);
}

}  // namespace kuv
