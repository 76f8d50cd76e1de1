#include "Assets/JXGameCore/Codecs/Utf8.h"

#include <bit>
#include <cstring>

namespace jx {

uint32_t Utf8::Next(const unsigned char*& p, const unsigned char* end) {
  unsigned c = *p++;
  if (c < 0x80) return c;
  int need;
  uint32_t cp;
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return kReplacement;
  }
  for (int i = 0; i < need; ++i) {
    if (p == end) return kReplacement;
    unsigned b = *p;
    if (b < lo || b > hi) return kReplacement;
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    ++p;
  }
  return cp;
}

size_t Utf8::ValidLength(const char* text, size_t n) {
  auto* p = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = p + n;
  while (p < end) {
    // Eight ASCII bytes at a time: the common case. A word that holds more goes on at its first
    // byte beyond ASCII, without a step per byte before it.
    while (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if (uint64_t high = word & 0x8080808080808080ull) {
        p += (std::endian::native == std::endian::little ? std::countr_zero(high) : std::countl_zero(high)) / 8;
        break;
      }
      p += 8;
    }
    if (p == end) break;
    unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    // A run of sequences (a text in a script beyond ASCII): the next one is looked at before the
    // eight-byte check, which would fail.
    for (;;) {
      // Two three-byte sequences at once (most of a text in a script such as CJK), where both lead
      // bytes allow every continuation byte (not E0, not ED).
      while (std::endian::native == std::endian::little && end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);  // p[0] in the low byte
        if ((w & 0xC0C0F0C0C0F0ull) != 0x8080E08080E0ull) break;
        unsigned lead1 = static_cast<unsigned>(w & 0x0F);
        unsigned lead2 = static_cast<unsigned>((w >> 24) & 0x0F);
        if (lead1 == 0 || lead1 == 0x0D || lead2 == 0 || lead2 == 0x0D) break;
        p += 6;
      }
      if (p == end) break;
      c = *p;
      if (c < 0x80) break;
      // Two- and three-byte sequences whose lead byte allows every continuation byte: no call.
      if (c >= 0xC2 && c <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        p += 2;
      } else if (c >= 0xE1 && c <= 0xEF && c != 0xED && end - p >= 3 && (p[1] & 0xC0) == 0x80 &&
                 (p[2] & 0xC0) == 0x80) {
        p += 3;
      } else {
        const unsigned char* start = p;
        uint32_t cp = Next(p, end);
        // A replacement only counts as invalid when the input did not spell U+FFFD itself.
        if (cp == kReplacement && !(p - start == 3 && start[0] == 0xEF && start[1] == 0xBF && start[2] == 0xBD)) {
          return static_cast<size_t>(start - reinterpret_cast<const unsigned char*>(text));
        }
      }
      if (p == end || (c = *p) < 0x80) break;
    }
  }
  return n;
}

void Utf8::AppendRepaired(std::string& out, const char* text, size_t n) {
  while (n > 0) {
    size_t k = ValidLength(text, n);
    out.append(text, k);
    if (k == n) return;
    auto* p = reinterpret_cast<const unsigned char*>(text + k);
    const unsigned char* end = reinterpret_cast<const unsigned char*>(text + n);
    Next(p, end);
    out.append("\xEF\xBF\xBD");
    size_t used = static_cast<size_t>(reinterpret_cast<const char*>(p) - text);
    text += used;
    n -= used;
  }
}

void Utf8::AppendCodePoint(std::string& out, uint32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

size_t Utf8::Utf16Length(std::string_view text) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const unsigned char* end = p + text.size();
  size_t units = 0;
  while (p < end) units += Next(p, end) > 0xFFFF ? 2 : 1;
  return units;
}

}  // namespace jx
