/*
 * Checks the framing done by ServerCodec against frames that are built or opened here with zlib
 * and OpenSSL directly, so a mistake in the codec cannot cancel itself out. Requests and replies
 * share one layout: the bytes 00 64, a 16-byte MD5, then a zlib stream of AMF3 bytes XORed with a
 * single byte. The MD5 covers the salt followed by the scrambled body. Each direction takes its
 * own scramble value from ServerProtocol, so ReplyFrame suits Decode only, while the request test
 * undoes the output of Encode by hand.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <zlib.h>

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/ServerCodec.h"
#include "Assets/JXGameCore/ServerProtocol.h"

namespace jx {
namespace {

// Reads two digits per byte. An odd digit at the end is dropped, so "abc" gives the single byte
// ab, and text that does not start as hex makes std::stoi throw.
std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string Hex(std::span<const uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : bytes) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plain) {
  // n works both ways: compress2 reads it as the room available and overwrites it with the bytes
  // written, hence the second resize. The request test compares frame sizes with this result, so
  // the level 9 below has to give the same length as the codec's own compression.
  uLongf n = compressBound(static_cast<uLong>(plain.size()));
  std::vector<uint8_t> out(n);
  EXPECT_EQ(compress2(out.data(), &n, plain.data(), static_cast<uLong>(plain.size()), 9), Z_OK);
  out.resize(n);
  return out;
}

// A reply frame around raw AMF3 bytes, built with zlib and OpenSSL directly.
std::vector<uint8_t> ReplyFrame(const std::vector<uint8_t>& amf, bool zeroDigest = false) {
  std::vector<uint8_t> body = Deflate(amf);
  // XOR is its own inverse, so one loop both scrambles and unscrambles. Only the low byte of the
  // scramble value counts. This must come before the digest, which is taken over the scrambled
  // bytes.
  for (uint8_t& b : body) b ^= static_cast<uint8_t>(ServerProtocol::Get().replyScramble & 0xFF);
  std::vector<uint8_t> frame = {0x00, 0x64};
  std::vector<uint8_t> digest(16, 0);
  if (!zeroDigest) {
    std::string salted = ServerProtocol::Get().salt + std::string(body.begin(), body.end());
    EVP_Digest(salted.data(), salted.size(), digest.data(), nullptr, EVP_md5(), nullptr);
  }
  frame.insert(frame.end(), digest.begin(), digest.end());
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

TEST(ServerCodecTest, Md5FollowsRfc1321) {
  // The 80-digit text is longer than MD5's 64-byte block, so it covers hashing across blocks. The
  // first two cases fit in one.
  const std::pair<std::string, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) {
    EXPECT_EQ(Hex(ServerCodec::Md5(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))), digest);
  }
}

TEST(ServerCodecTest, RequestFrameLayoutDigestAndBody) {
  Value value = Value::MakeMap();
  value.Entries().Set("cmd", Value("login"));
  value.Entries().Set("n", Value(7));
  value.Entries().Set("pad", Value(std::string(300, 'x')));
  const std::vector<uint8_t> amf = Amf3::Serialize(value);
  const std::vector<uint8_t> frame = ServerCodec::Encode(value);

  ASSERT_GE(frame.size(), 18u);
  EXPECT_EQ(frame[0], 0x00);
  EXPECT_EQ(frame[1], 0x64);
  EXPECT_EQ(frame.size(), 18 + Deflate(amf).size());

  std::vector<uint8_t> body(frame.begin() + 18, frame.end());
  std::string salted = ServerProtocol::Get().salt + std::string(body.begin(), body.end());
  std::vector<uint8_t> digest(16);
  EVP_Digest(salted.data(), salted.size(), digest.data(), nullptr, EVP_md5(), nullptr);
  EXPECT_EQ(Hex(std::span(frame).subspan(2, 16)), Hex(digest)) << "the digest covers the scrambled body";

  for (uint8_t& b : body) b ^= static_cast<uint8_t>(ServerProtocol::Get().requestScramble & 0xFF);
  // The 64 spare bytes let a body that inflates to slightly more than expected show up as a plain
  // mismatch below, not as a zlib buffer error.
  std::vector<uint8_t> plain(amf.size() + 64);
  uLongf n = static_cast<uLongf>(plain.size());
  ASSERT_EQ(uncompress(plain.data(), &n, body.data(), static_cast<uLong>(body.size())), Z_OK);
  plain.resize(n);
  EXPECT_EQ(plain, amf);
}

TEST(ServerCodecTest, HeaderCheckLooksAtLengthAndVersionOnly) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool accepted;
  } cases[] = {
      {"17 bytes", FromHex("0064" "000000000000000000000000000000"), false},
      {"version bytes swapped", FromHex("6400" "00000000000000000000000000000000"), false},
      {"18 bytes, any digest", FromHex("0064" "ffffffffffffffffffffffffffffffff"), true},
      {"longer", FromHex("0064" "00000000000000000000000000000000" "abcdef"), true},
      {"empty", {}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerCodec::CheckHeader(c.bytes), c.accepted) << c.name;
}

TEST(ServerCodecTest, RepliesDecodeToJsonWhateverTheirDigest) {
  // {a: AMF3 integer 0x1FFFFFFF (the server's -1), b: array [3, 6] with a named member, class C}
  const std::vector<uint8_t> amf = FromHex("0a0b0343036104ffffffff03620905036e0401010403040601");
  // The class name and the array's named member are missing from the JSON, and 0x1FFFFFFF comes
  // out unsigned as 536870911, not as -1.
  EXPECT_EQ(ServerCodec::Decode(ReplyFrame(amf)), R"({"a":536870911,"b":[3,6]})");
  EXPECT_EQ(ServerCodec::Decode(ReplyFrame(amf, /*zeroDigest=*/true)), R"({"a":536870911,"b":[3,6]})");
}

TEST(ServerCodecTest, DamagedRepliesAreClearErrors) {
  const std::vector<uint8_t> good = ReplyFrame(Amf3::Serialize(Value("hello")));
  // A zlib stream ends in a 4-byte checksum. Cutting 3 bytes leaves it incomplete, and flipping a
  // bit of the last byte makes it wrong, since the XOR scramble carries the flip through. Decode
  // accepts any digest, so these errors have to come from inflating.
  std::vector<uint8_t> cut(good.begin(), good.end() - 3);
  std::vector<uint8_t> wrongCheck = good;
  wrongCheck.back() ^= 0x01;
  std::vector<uint8_t> notZlib = FromHex("0064" "00000000000000000000000000000000" "0102030405");
  // A reference to a string that was never read.
  std::vector<uint8_t> badReference = ReplyFrame(FromHex("0604"));
  for (const auto* frame : {&cut, &wrongCheck, &notZlib, &badReference}) {
    EXPECT_THROW(ServerCodec::Decode(*frame), CodecError);
  }
}

TEST(ServerCodecTest, InflatingIsBounded) {
  // A text of zeros just past the bound compresses to a small frame.
  std::vector<uint8_t> amf = {0x06};
  const uint32_t length = static_cast<uint32_t>(ServerCodec::kMaxInflatedSize);  // fits U29
  // An AMF3 string header holds the length shifted left by one, with the low bit set for text that
  // follows inline. The four-byte form carries 7, 7, 7 and 8 bits. A length of 0x100000 gives the
  // header 0x200001 and the bytes 80 c0 80 01.
  const uint32_t header = (length << 1) | 1;
  amf.push_back(static_cast<uint8_t>((header >> 22) | 0x80));
  amf.push_back(static_cast<uint8_t>((header >> 15) | 0x80));
  amf.push_back(static_cast<uint8_t>((header >> 8) | 0x80));
  amf.push_back(static_cast<uint8_t>(header));
  // With the marker and four header bytes, the plain data is five bytes over the bound.
  amf.resize(amf.size() + length, '0');
  const std::vector<uint8_t> frame = ReplyFrame(amf);
  // Keeps the input itself small, so that only the inflated size can be the reason for TooLarge.
  ASSERT_LT(frame.size(), 100000u);
  try {
    ServerCodec::Decode(frame);
    ADD_FAILURE() << "an oversized reply was decoded";
  } catch (const CodecError& e) {
    EXPECT_EQ(e.GetKind(), CodecError::Kind::TooLarge);
  }
}

}  // namespace
}  // namespace jx
