/*
 * Seals and opens byte strings with DES-CBC and an MD5 check. Sealing goes from digest prefix
 * through padding and encryption to optional Base64 text; opening takes the steps backwards and
 * gives nullopt at the first check that fails. Both directions derive key and initial vector from
 * the key text through MaterialOf, so no state passes between calls.
 */
#include "tests/support/ReferenceSeal.h"

// The one-block DES calls are the plainest independent DES in OpenSSL 3 (the EVP cipher needs
// the legacy provider); they are deprecated there, not gone.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/des.h>
#include <openssl/evp.h>

#include <cstring>
#include <vector>

namespace tc::test {
namespace {

std::string Md5(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
  return std::string(reinterpret_cast<char*>(digest), length);
}

struct Material {
  DES_key_schedule schedule;
  DES_cblock iv;
};

Material MaterialOf(std::string_view keyText) {
  const std::string d = Md5(keyText);
  Material m;
  DES_cblock key;
  std::memcpy(key, d.data(), 8);
  std::memcpy(m.iv, d.data() + 8, 8);
  // Digest bytes rarely have the odd parity that the checking variant demands, so the key is set
  // without that check.
  DES_set_key_unchecked(&key, &m.schedule);
  return m;
}

}  // namespace

std::string ReferenceSeal::SealBytes(std::string_view keyText, std::string_view content) {
  std::string plain = Md5(content) + std::string(content);
  // Padding is never empty: 5 bytes of content make 21 with the digest and get 3 bytes, while 8
  // make 24 and get a full block of 8.
  const std::size_t pad = 8 - plain.size() % 8;
  plain.append(pad, static_cast<char>(pad));
  Material m = MaterialOf(keyText);
  std::string out(plain.size(), '\0');
  DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                   reinterpret_cast<unsigned char*>(out.data()), static_cast<long>(plain.size()),
                   &m.schedule, &m.iv, DES_ENCRYPT);
  return out;
}

std::string ReferenceSeal::Seal(std::string_view keyText, std::string_view content) {
  const std::string sealed = SealBytes(keyText, content);
  // The extra byte takes the NUL that EVP_EncodeBlock writes but does not count in `n`: 24 sealed
  // bytes give 32 characters and need 33.
  std::vector<unsigned char> text(4 * ((sealed.size() + 2) / 3) + 1);
  const int n = EVP_EncodeBlock(text.data(), reinterpret_cast<const unsigned char*>(sealed.data()),
                                static_cast<int>(sealed.size()));
  return std::string(reinterpret_cast<char*>(text.data()), static_cast<std::size_t>(n));
}

std::optional<std::string> ReferenceSeal::OpenBytes(std::string_view keyText,
                                                    std::string_view sealed) {
  // The shortest sealed text is 24 bytes: the 16-byte digest and one block of padding around empty
  // content. It also keeps the substr(16) below in range.
  if (sealed.size() < 24 || sealed.size() % 8 != 0) return std::nullopt;
  Material m = MaterialOf(keyText);
  std::string plain(sealed.size(), '\0');
  DES_ncbc_encrypt(reinterpret_cast<const unsigned char*>(sealed.data()),
                   reinterpret_cast<unsigned char*>(plain.data()), static_cast<long>(sealed.size()),
                   &m.schedule, &m.iv, DES_DECRYPT);
  const auto pad = static_cast<unsigned char>(plain.back());
  if (pad < 1 || pad > 8) return std::nullopt;
  for (std::size_t i = plain.size() - pad; i < plain.size(); ++i)
    if (static_cast<unsigned char>(plain[i]) != pad) return std::nullopt;
  plain.resize(plain.size() - pad);
  std::string content = plain.substr(16);
  if (Md5(content) != plain.substr(0, 16)) return std::nullopt;
  return content;
}

std::string ReferenceSeal::Md5Hex(std::string_view bytes) {
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned char c : Md5(bytes)) {
    out.push_back(hex[c >> 4]);
    out.push_back(hex[c & 15]);
  }
  return out;
}

}  // namespace tc::test
