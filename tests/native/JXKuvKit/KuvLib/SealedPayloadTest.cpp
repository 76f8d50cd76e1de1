/*
 * Checks the sealed payload format at two levels. The parts in KuvCipher (Base64, MD5 and DES) are
 * compared with a tab-separated vector file, which the helpers below read and decode.
 * KuvSecretUtils, which seals and opens whole contents, is then tested for its lengths, for
 * refusing damaged input or a wrong key, and for agreement with ReferenceSeal in both directions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "native/JXKuvKit/KuvLib/KuvCipher.h"
#include "native/JXKuvKit/KuvLib/KuvSecretUtils.h"
#include "tests/support/ReferenceSeal.h"

namespace kuv {
namespace {

// The build must define TAPCLIMB_SHARED_DIR as a string literal. If the file is absent, the vector
// test is skipped rather than failed.
const std::filesystem::path kVectors = std::filesystem::path(TAPCLIMB_SHARED_DIR) / "vectors/misc-vectors.tsv";

// Reads two digits at a time, so "4a6f" gives "Jo". An odd digit at the end is dropped, and a pair
// that does not start as a number makes std::stoi throw.
std::string Unhex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The bytes are taken as unsigned: a plain char may be negative from 0x80 on and would then
  // index before the table. 0xe9 gives digits 14 and 9, "e9".
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

// "..." is ASCII text, anything else hexadecimal.
std::string Value(std::string_view text) {
  // The length check keeps a single quote mark from counting as both the opening and the closing
  // one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    return std::string(text.substr(1, text.size() - 2));
  return Unhex(text);
}

// Copies exactly 8 bytes, so the input must hold at least that many; further ones are ignored.
KuvCipher::Block BlockOf(const std::string& bytes) {
  KuvCipher::Block b{};
  std::copy(bytes.begin(), bytes.begin() + 8, b.begin());
  return b;
}

struct Vector {
  std::string kind, input, expected, source;
};

// Blank lines and those starting with # are skipped. A line with fewer than four columns leaves
// the remaining fields empty.
std::vector<Vector> Vectors() {
  std::vector<Vector> out;
  std::ifstream in(kVectors);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Vector v;
    std::getline(fields, v.kind, '\t');
    std::getline(fields, v.input, '\t');
    std::getline(fields, v.expected, '\t');
    std::getline(fields, v.source, '\t');
    out.push_back(v);
  }
  return out;
}

// "key=.. iv=.. pt=".." nopad" -> named fields.
std::map<std::string, std::string> Fields(const std::string& input) {
  std::map<std::string, std::string> out;
  std::size_t i = 0;
  while (i < input.size()) {
    while (i < input.size() && input[i] == ' ') ++i;
    const auto eq = input.find('=', i);
    const auto space = input.find(' ', i);
    // A blank before the next "=", or no "=" at all, marks a bare word such as nopad. It is stored
    // with an empty value, so callers test for it with count().
    if (eq == std::string::npos || (space != std::string::npos && space < eq)) {
      out[input.substr(i, space - i)] = "";
      if (space == std::string::npos) break;
      i = space;
      continue;
    }
    const std::string name = input.substr(i, eq - i);
    std::size_t end;
    if (input[eq + 1] == '"') {
      // A quoted value may contain blanks, so it ends at its closing quote. In pt="a b" the "=" is
      // at 2 and the closing quote at 7, so end is 8 and the 5 characters from 3 on go to Value,
      // which strips the quotes.
      end = input.find('"', eq + 2) + 1;
    } else {
      end = input.find(' ', eq);
      if (end == std::string::npos) end = input.size();
    }
    out[name] = Value(input.substr(eq + 1, end - eq - 1));
    i = end;
  }
  return out;
}

TEST(SealedPayload, CipherPartsMatchThePublishedVectors) {
  if (!std::filesystem::exists(kVectors)) GTEST_SKIP() << "no vectors at " << kVectors;
  int checked = 0;
  const KuvCipher::Block zero{};
  for (const Vector& v : Vectors()) {
    SCOPED_TRACE(v.kind + " " + v.input + " (" + v.source + ")");
    if (v.kind == "base64") {
      const std::string bytes = Value(v.input);
      // The file writes "(empty)" where the expected text has no characters.
      const std::string text = v.expected == "(empty)" ? "" : v.expected;
      EXPECT_EQ(KuvCipher::Base64Encode(bytes), text);
      EXPECT_EQ(KuvCipher::Base64Decode(text), bytes);
    } else if (v.kind == "md5") {
      const auto d = KuvCipher::Md5(Value(v.input));
      EXPECT_EQ(Hex(std::string_view(reinterpret_cast<const char*>(d.data()), d.size())), v.expected);
    } else if (v.kind == "des-ecb") {
      // One block under CBC with a zero vector is the block cipher itself.
      auto f = Fields(v.input);
      const std::string expected = Unhex(v.expected);
      // Blocks are encrypted one by one, since chaining would mix each with the one before. A full
      // block gains a whole block of padding, so only the first 8 bytes of the result are
      // compared.
      for (std::size_t at = 0; at < f["pt"].size(); at += 8)
        EXPECT_EQ(Hex(KuvCipher::DesCbcPkcs7Encrypt(BlockOf(f["key"]), zero, f["pt"].substr(at, 8)).substr(0, 8)),
                  Hex(expected.substr(at, 8)));
    } else if (v.kind == "des-cbc") {
      auto f = Fields(v.input);
      ASSERT_TRUE(f.count("nopad"));
      // Without padding, the padded output begins with the same blocks.
      EXPECT_EQ(Hex(KuvCipher::DesCbcPkcs7Encrypt(BlockOf(f["key"]), BlockOf(f["iv"]), f["pt"])
                        .substr(0, f["pt"].size())),
                v.expected);
    } else if (v.kind == "des-cbc-pkcs7") {
      auto f = Fields(v.input);
      EXPECT_EQ(Hex(KuvCipher::DesCbcPkcs7Encrypt(BlockOf(f["key"]), BlockOf(f["iv"]), f["pt"])), v.expected);
      EXPECT_EQ(KuvCipher::DesCbcPkcs7Decrypt(BlockOf(f["key"]), BlockOf(f["iv"]), Unhex(v.expected)), f["pt"]);
    } else {
      // Unknown kinds are passed over without being counted, so the check after the loop notices a
      // file that tested nothing.
      continue;
    }
    ++checked;
  }
  EXPECT_GT(checked, 0) << "the vector file held none of our kinds";
}

TEST(SealedPayload, Base64ReadingSkipsBlanksAndPaddingAndRefusesTheRest) {
  EXPECT_EQ(KuvCipher::Base64Decode("Zm9v\r\nYmE=\n"), "fooba");
  // Padding is skipped even in the middle, so this reads as "Zm9vYg".
  EXPECT_EQ(KuvCipher::Base64Decode("Zm=9vYg"), "foob");
  EXPECT_EQ(KuvCipher::Base64Decode(" Z g = = "), "f");
  EXPECT_FALSE(KuvCipher::Base64Decode("Zm9v*"));
  EXPECT_FALSE(KuvCipher::Base64Decode("Zm9v-_"));
  // One character carries 6 bits, too few for a byte.
  EXPECT_FALSE(KuvCipher::Base64Decode("Zm9vY")) << "a last group of one character";
}

TEST(SealedPayload, LengthsAndRefusals) {
  const std::string key = "5f4dcc3b5aa765d61d8327deb882cf99";
  EXPECT_FALSE(KuvSecretUtils::encrypt(key, std::string_view()));
  EXPECT_FALSE(KuvSecretUtils::encrypt(key, std::nullopt));
  EXPECT_FALSE(KuvSecretUtils::encryptb64(key, std::string_view()));
  // The content is padded to the next multiple of 8, with a full extra block when it already is
  // one, and 16 bytes are added: 1 and 7 bytes give 8 + 16 = 24, while 8 bytes give 16 + 16 = 32.
  EXPECT_EQ(KuvSecretUtils::encrypt(key, "x")->size(), 24u);
  EXPECT_EQ(KuvSecretUtils::encrypt(key, "12345678")->size(), 32u);
  EXPECT_EQ(KuvSecretUtils::encrypt(key, "1234567")->size(), 24u);
  // 16 is below the smallest sealed length of 24, and 25 is not a multiple of 8.
  EXPECT_FALSE(KuvSecretUtils::decrypt(key, std::string(16, 'a')));
  EXPECT_FALSE(KuvSecretUtils::decrypt(key, std::string(25, 'a')));
  EXPECT_FALSE(KuvSecretUtils::decrypt(key, std::nullopt));

  const std::string content = R"({"ret":0,"checkRandomString":"123"})";
  const std::string sealed = *KuvSecretUtils::encrypt(key, content);
  EXPECT_EQ(KuvSecretUtils::decrypt(key, sealed), content);
  std::string otherKey = key;
  otherKey[31] = '8';
  EXPECT_FALSE(KuvSecretUtils::decrypt(otherKey, sealed));
  // The 35-byte content seals to 40 + 16 = 56 bytes, so the flipped bits fall in bytes 0, 9, 47
  // and 55: the first two blocks and the last two.
  for (std::size_t at : {std::size_t{0}, std::size_t{9}, sealed.size() - 9, sealed.size() - 1}) {
    std::string damaged = sealed;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    EXPECT_FALSE(KuvSecretUtils::decrypt(key, damaged)) << "byte " << at;
  }
  std::string text = *KuvSecretUtils::encryptb64(key, content);
  // The step is 11 because the inserted line break counts too: it leaves 10 characters of text on
  // each full line.
  for (std::size_t at = 10; at < text.size(); at += 11) text.insert(at, "\n");
  EXPECT_EQ(KuvSecretUtils::decryptb64(key, text), content);
  EXPECT_FALSE(KuvSecretUtils::decryptb64(key, "not base64!"));
}

TEST(SealedPayload, AgreesWithAnIndependentImplementationBothWays) {
  const std::string key = "5f4dcc3b5aa765d61d8327deb882cf99";
  // Lengths 1 to 41 pass through each remainder of 8 several times, so the padding is tried at its
  // edges. The letters depend on the length as well: n = 2 gives "CJ".
  for (std::size_t n = 1; n <= 41; ++n) {
    std::string content;
    for (std::size_t i = 0; i < n; ++i) content.push_back(static_cast<char>('A' + (i * 7 + n) % 26));
    SCOPED_TRACE(n);
    EXPECT_EQ(KuvSecretUtils::decryptb64(key, tc::test::ReferenceSeal::Seal(key, content)), content);
    const auto ours = KuvSecretUtils::encrypt(key, content);
    ASSERT_TRUE(ours);
    // Equal bytes, not just equal contents after opening: sealing the same content with the same
    // key has one fixed result.
    EXPECT_EQ(Hex(*ours), Hex(tc::test::ReferenceSeal::SealBytes(key, content)));
    EXPECT_EQ(tc::test::ReferenceSeal::OpenBytes(key, *ours), content);
  }
}

}  // namespace
}  // namespace kuv
