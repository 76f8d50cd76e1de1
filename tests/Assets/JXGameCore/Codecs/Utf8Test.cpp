#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Assets/JXGameCore/Codecs/Utf8.h"

namespace jx {
namespace {

// The valid prefix one code point at a time, by the decoder alone.
size_t ValidLengthByDecoding(const std::string& text) {
  auto* begin = reinterpret_cast<const unsigned char*>(text.data());
  auto* end = begin + text.size();
  for (auto* p = begin; p < end;) {
    auto* start = p;
    if (Utf8::Next(p, end) == Utf8::kReplacement &&
        !(p - start == 3 && start[0] == 0xEF && start[1] == 0xBF && start[2] == 0xBD)) {
      return static_cast<size_t>(start - begin);
    }
  }
  return text.size();
}

// Texts mixing ASCII runs with runs of two-, three- and four-byte sequences, some of them damaged
// (a lead byte without its continuations, a stray continuation, a surrogate, an overlong form).
TEST(Utf8Test, ValidLengthAgreesWithTheDecoder) {
  const char* pieces[] = {"a", "abcdefgh", "\xC3\xA9", "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD",
                          "\xED\x9F\xBF", "\xE0\xA0\x80", "\xC3", "\xE3\x81", "\x80", "\xED\xA0\x80",
                          "\xC0\xAF", "\xF4\x90\x80\x80", "\xFF"};
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    int n = static_cast<int>(random() % 12);
    bool damaged = random() % 4 == 0;
    for (int i = 0; i < n; ++i) {
      size_t pick = random() % (damaged ? std::size(pieces) : 8);
      text += pieces[pick];
    }
    ASSERT_EQ(Utf8::ValidLength(text.data(), text.size()), ValidLengthByDecoding(text)) << round;
  }
}

// Long runs of three-byte sequences (a CJK text), with one sequence at each place in turn swapped
// for another three bytes: valid ones of every lead byte, the two lead bytes that limit their
// continuation, damaged ones, and a byte of ASCII.
TEST(Utf8Test, ValidLengthOfThreeByteRunsAgreesWithTheDecoder) {
  const char* swaps[] = {"\xE0\xA0\x80", "\xE0\x9F\xBF", "\xED\x9F\xBF", "\xED\xA0\x80", "\xEE\x80\x80",
                         "\xEF\xBF\xBF", "\xE1\x80\x80", "\xEC\xBF\xBF", "\xE3\x81\x41", "\xE3\xC1\x82",
                         "\xF0\x81\x82", "\xE3\x81\xE3", "a\xC3\xA9", "\x80\x80\x80", "\xEF\xBF\xBD"};
  for (const char* swap : swaps) {
    for (size_t at = 0; at < 9; ++at) {
      std::string text;
      for (size_t i = 0; i < 9; ++i) text += i == at ? swap : "\xE4\xB8\x80";
      for (size_t cut = text.size() - 4; cut <= text.size(); ++cut) {
        std::string piece = text.substr(0, cut);
        ASSERT_EQ(Utf8::ValidLength(piece.data(), piece.size()), ValidLengthByDecoding(piece)) << swap << at << cut;
      }
    }
  }
}

}  // namespace
}  // namespace jx
