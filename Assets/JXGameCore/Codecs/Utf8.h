#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jx {

// UTF-8 helpers of the codecs. Invalid input becomes U+FFFD, one per maximal invalid subpart, the
// way the platform's decoder replaces it.
class Utf8 {
 public:
  static constexpr uint32_t kReplacement = 0xFFFD;

  // Decodes the code point at p and advances past it; an invalid sequence gives U+FFFD and
  // advances past its maximal subpart (at least one byte). p must be below end.
  static uint32_t Next(const unsigned char*& p, const unsigned char* end);
  // Length of the longest valid prefix.
  static size_t ValidLength(const char* p, size_t n);
  static bool IsValid(std::string_view text) { return ValidLength(text.data(), text.size()) == text.size(); }
  // Copies the one character at text[pos] (U+FFFD for an invalid sequence) and moves pos past it;
  // pos must be inside the text.
  static void CopyOne(std::string& out, std::string_view text, size_t& pos) {
    auto* p = reinterpret_cast<const unsigned char*>(text.data() + pos);
    auto* start = p;
    if (Next(p, reinterpret_cast<const unsigned char*>(text.data() + text.size())) == kReplacement)
      out.append("\xEF\xBF\xBD");
    else
      out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    pos += static_cast<size_t>(p - start);
  }
  // Appends the bytes with every invalid sequence replaced.
  static void AppendRepaired(std::string& out, const char* p, size_t n);
  // Appends a code point (surrogates and values beyond U+10FFFF become U+FFFD).
  static void AppendCodePoint(std::string& out, uint32_t cp);
  // Number of UTF-16 code units the text takes.
  static size_t Utf16Length(std::string_view text);
};

}  // namespace jx
