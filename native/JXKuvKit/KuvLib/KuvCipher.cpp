/*
 * Computes MD5, DES-CBC with PKCS#7 padding and Base64 on byte strings, without keeping state
 * between calls. Nettle does the hashing, the block cipher and the Base64 encoding, while the
 * padding and the Base64 decoding are done by hand. Encrypt and decrypt mirror each other: one
 * adds the padding before the cipher runs, the other checks and strips it afterwards. The decoding
 * methods report unreadable input as nullopt, so a caller can tell it from an empty result.
 */
#include "native/JXKuvKit/KuvLib/KuvCipher.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <cstring>

namespace kuv {

KuvCipher::Digest KuvCipher::Md5(std::string_view bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  Digest digest{};
  md5_digest(&ctx, digest.size(), digest.data());
  return digest;
}

namespace {

void SetKey(des_ctx& ctx, const KuvCipher::Block& key) {
  // nettle answers 0 for weak keys but sets them up all the same; the peer accepts them too.
  (void)des_set_key(&ctx, key.data());
}

}  // namespace

// nettle has no padding modes, so PKCS#7 is applied here.
std::string KuvCipher::DesCbcPkcs7Encrypt(const Block& key, const Block& iv, std::string_view plain) {
  // The pad is 1 to 8 bytes, never 0: 13 bytes get 3 and become 16, while 16 bytes get a whole
  // extra block of 8 and become 24. Decryption can therefore rely on the last byte being a pad
  // length.
  const std::size_t pad = 8 - plain.size() % 8;
  std::string buffer(plain.size() + pad, static_cast<char>(pad));
  std::memcpy(buffer.data(), plain.data(), plain.size());
  des_ctx ctx;
  SetKey(ctx, key);
  // CBC updates the vector it is given after each block, so it works on a copy and the caller's iv
  // stays usable.
  Block chain = iv;
  auto* p = reinterpret_cast<std::uint8_t*>(buffer.data());
  cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE,
              chain.data(), buffer.size(), p, p);
  return buffer;
}

std::optional<std::string> KuvCipher::DesCbcPkcs7Decrypt(const Block& key, const Block& iv,
                                                         std::string_view sealed) {
  if (sealed.empty() || sealed.size() % 8 != 0) return std::nullopt;
  std::optional<std::string> out(std::in_place, sealed.size(), '\0');
  des_ctx ctx;
  SetKey(ctx, key);
  Block chain = iv;
  auto* p = reinterpret_cast<std::uint8_t*>(out->data());
  cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE,
              chain.data(), sealed.size(), p, reinterpret_cast<const std::uint8_t*>(sealed.data()));
  const std::size_t n = sealed.size();
  // The last byte tells how many bytes to drop, and each of those must hold the same value: an
  // ending of 03 03 03 loses three bytes, 01 02 03 is refused.
  const std::uint8_t pad = p[n - 1];
  if (pad < 1 || pad > 8) return std::nullopt;
  for (std::size_t i = n - pad; i < n; ++i)
    if (p[i] != pad) return std::nullopt;
  out->erase(n - pad);
  return out;
}

std::string KuvCipher::Base64Encode(std::string_view bytes) {
  std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(out.data(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  return out;
}

// Our own decoder: nettle's stops at the first "=" and rejects what follows, while the service's
// replies may carry "=" and line breaks anywhere.
std::optional<std::string> KuvCipher::Base64Decode(std::string_view text) {
  // Built once, on first use: 0 to 63 is a digit's value, -1 refuses the text and -2 marks a
  // character to skip.
  static const auto table = [] {
    std::array<signed char, 256> t{};
    t.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    for (unsigned char c : {' ', '\t', '\n', '\r', '\f', '\v', '='}) t[c] = -2;
    return t;
  }();
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t group = 0;
  int count = 0;
  for (unsigned char c : text) {
    const int v = table[c];
    if (v == -2) continue;
    if (v < 0) return std::nullopt;
    group = (group << 6) | static_cast<std::uint32_t>(v);
    if (++count == 4) {
      out.push_back(static_cast<char>(group >> 16));
      out.push_back(static_cast<char>(group >> 8));
      out.push_back(static_cast<char>(group));
      group = 0;
      count = 0;
    }
  }
  // Leftover digits carry 6 bits each, so one alone cannot make a byte. Two give 12 bits and one
  // byte, three give 18 bits and two bytes: "TWE=" leaves 79236, whose shifts by 10 and 2 yield
  // "Ma".
  if (count == 1) return std::nullopt;
  if (count == 2) {
    out.push_back(static_cast<char>(group >> 4));
  } else if (count == 3) {
    out.push_back(static_cast<char>(group >> 10));
    out.push_back(static_cast<char>(group >> 2));
  }
  return out;
}

}  // namespace kuv
