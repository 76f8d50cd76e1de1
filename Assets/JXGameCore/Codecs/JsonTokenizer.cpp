/*
 * Sorts the characters of a JSON text into tokens and does the low-level scanning beneath them:
 * white space, string runs, numbers and hexadecimal escapes. The functions keep no state; the
 * caller holds the text and the position. NextToken skips white space, lets Peek classify one
 * character through kTokenOf, and turns to PeekKeyword only where the table gives -1. A string or
 * number token covers just its first character, so the caller goes on with the run scanners or
 * ReadPlainNumber for the rest.
 */
#include "Assets/JXGameCore/Codecs/JsonTokenizer.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Assets/JXGameCore/Codecs/JsonDigits.h"

namespace jx {

// Pretty-printed texts are mostly indentation, and strings mostly plain: both scans take 16 bytes
// at a time where the processor can.
size_t JsonTokenizer::SkipWhiteRun(std::string_view s, size_t pos) {
  const size_t n = s.size();
  const char* d = s.data();
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), lf = _mm_set1_epi8('\n'),
                cr = _mm_set1_epi8('\r');
  // The bound keeps every 16-byte load inside the text; the shorter tail is left to the loop
  // below.
  while (pos + 16 <= n) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + pos));
    __m128i white = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, space), _mm_cmpeq_epi8(c, tab)),
                                 _mm_or_si128(_mm_cmpeq_epi8(c, lf), _mm_cmpeq_epi8(c, cr)));
    // The compare marks white bytes, so the flip leaves a set bit for each other byte, and the
    // lowest set bit is the first of them. With two spaces, a line feed and then '{', bit 3 is the
    // lowest and the result is pos + 3. The test for zero must come first, as __builtin_ctz is
    // undefined for 0.
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(white)) ^ 0xFFFFu;
    if (mask) return pos + static_cast<size_t>(__builtin_ctz(mask));
    pos += 16;
  }
#endif
  while (pos < n && IsWhite(d[pos])) ++pos;
  return pos;
}

size_t JsonTokenizer::PlainRunEnd(std::string_view s, size_t pos) {
  const size_t n = s.size();
  const char* d = s.data();
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  while (pos + 16 <= n) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + pos));
    __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(c, quote), _mm_cmpeq_epi8(c, backslash)), c);
    // The sign bit of a byte is set for non-ASCII bytes, and (after the compares) for the stops.
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask) return pos + static_cast<size_t>(__builtin_ctz(mask));
    pos += 16;
  }
#endif
  while (pos < n) {
    unsigned char c = static_cast<unsigned char>(d[pos]);
    if (c == '"' || c == '\\' || c >= 0x80) break;
    ++pos;
  }
  return pos;
}

// Unlike PlainRunEnd this runs on through non-ASCII bytes. That cannot stop inside a UTF-8
// sequence, because its bytes are all 0x80 or above and so equal neither stop.
size_t JsonTokenizer::UnescapedRunEnd(std::string_view s, size_t pos) {
  const size_t n = s.size();
  const char* d = s.data();
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
  while (pos + 16 <= n) {
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + pos));
    __m128i stop = _mm_or_si128(_mm_cmpeq_epi8(c, quote), _mm_cmpeq_epi8(c, backslash));
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(stop));
    if (mask) return pos + static_cast<size_t>(__builtin_ctz(mask));
    pos += 16;
  }
#endif
  while (pos < n && d[pos] != '"' && d[pos] != '\\') ++pos;
  return pos;
}

namespace {

// Built at compile time. The letters f, t and n get -1 because one letter does not settle a
// keyword; Peek then compares the whole word.
struct TokenTable {
  signed char t[256];
  constexpr TokenTable() : t() {
    for (int i = 0; i < 256; ++i) t[i] = JsonTokenizer::None;
    // The cast matters where char is signed: a byte from 0x80 on would otherwise index before the
    // array.
    auto set = [this](char c, signed char token) { t[static_cast<unsigned char>(c)] = token; };
    for (char c : {'f', 't', 'n'}) set(c, -1);
    set('{', JsonTokenizer::CurlyOpen);
    set('}', JsonTokenizer::CurlyClose);
    set('[', JsonTokenizer::SquaredOpen);
    set(']', JsonTokenizer::SquaredClose);
    set(':', JsonTokenizer::Colon);
    set(',', JsonTokenizer::Comma);
    set('"', JsonTokenizer::String);
    set('-', JsonTokenizer::Number);
    for (char c = '0'; c <= '9'; ++c) set(c, JsonTokenizer::Number);
  }
};

constexpr TokenTable kTable;

}  // namespace

const signed char JsonTokenizer::kTokenOf[256] = {
#define ROW(i) kTable.t[i], kTable.t[i + 1], kTable.t[i + 2], kTable.t[i + 3], kTable.t[i + 4], kTable.t[i + 5], \
               kTable.t[i + 6], kTable.t[i + 7]
    ROW(0),   ROW(8),   ROW(16),  ROW(24),  ROW(32),  ROW(40),  ROW(48),  ROW(56),  ROW(64),  ROW(72),  ROW(80),
    ROW(88),  ROW(96),  ROW(104), ROW(112), ROW(120), ROW(128), ROW(136), ROW(144), ROW(152), ROW(160), ROW(168),
    ROW(176), ROW(184), ROW(192), ROW(200), ROW(208), ROW(216), ROW(224), ROW(232), ROW(240), ROW(248),
#undef ROW
};

// Only the first 112 entries are spelled out; the language sets the rest, from 'p' to 0xFF, to
// false.
const bool JsonTokenizer::kNumberExtra[256] = {
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    // ' ' ... '/': '+' is 0x2B, '.' is 0x2E
    false, false, false, false, false, false, false, false, false, false, false, true,  false, false, true,  false,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    // '@' ... 'O': 'E' is 0x45
    false, false, false, false, false, true,  false, false, false, false, false, false, false, false, false, false,
    false, false, false, false, false, false, false, false, false, false, false, false, false, false, false, false,
    // '`' ... 'o': 'e' is 0x65
    false, false, false, false, false, true,  false, false, false, false, false, false, false, false, false, false,
};

// pos must not lie beyond the end, or r wraps round; Peek has checked that. Each length test comes
// before its memcmp so that a cut-off word at the end, such as "tru", gives None without reading
// past the text.
int JsonTokenizer::PeekKeyword(std::string_view s, size_t pos) {
  size_t r = s.size() - pos;
  const char* p = s.data() + pos;
  if (r >= 5 && std::memcmp(p, "false", 5) == 0) return False;
  if (r < 4) return None;
  if (std::memcmp(p, "true", 4) == 0) return True;
  if (std::memcmp(p, "null", 4) == 0) return Null;
  return None;
}

// From position 0 in " true1" this gives True and leaves pos at 5, on the digit. For None, pos
// stays on the character that starts no token, past any white space.
int JsonTokenizer::NextToken(std::string_view s, size_t& pos) {
  pos = SkipWhite(s, pos);
  int token = Peek(s, pos);
  if (token == True || token == False || token == Null) {
    pos += KeywordLength(token);
  } else if (token != None) {
    ++pos;
  }
  return token;
}

using namespace json_digits;

const char* JsonTokenizer::ReadPlainNumber(const char* p, const char* end, double& value) {
  bool negative = p < end && *p == '-';
  if (negative) ++p;
#if defined(JX_JSON_SHORT_NUMBERS)
  // ReadShortNumber is given no end pointer, so the room has to be checked here.
  if (end - p >= kShortSpan) {
    if (const char* stop = ReadShortNumber(p, negative, value)) return stop;
  }
#endif
  if (p == end || !IsDigit(*p)) return nullptr;
  uint64_t m = 0;
  int digits = 0;  // significant digits; past 19, m may have wrapped and the number is not taken
  if (*p == '0') {
    ++p;
    if (p < end && IsDigit(*p)) return nullptr;  // a leading zero
  } else {
    // Integer parts are mostly short: a digit at a time first, eight at a time beyond.
    while (digits < 4 && p < end && IsDigit(*p)) {
      m = m * 10 + static_cast<unsigned>(*p - '0');
      ++p;
      ++digits;
    }
    if (digits == 4) digits += ReadDigits(p, end, m);
  }
  int exponent = 0;
  if (p < end && *p == '.') {
    ++p;
    if (p == end || !IsDigit(*p)) return nullptr;
    if (m == 0) {
      // Zeros before the first significant digit only scale.
      const char* zeros = p;
      while (p < end && *p == '0') ++p;
      // In 0.0025 the two zeros give exponent -2, then the digits 25 take it to -4 and count as
      // only two significant digits. The cap keeps a very long run of zeros within int.
      exponent = -static_cast<int>(std::min<ptrdiff_t>(p - zeros, 100000));
    }
    int fraction = ReadDigits(p, end, m);
    digits += fraction;
    exponent -= fraction;
  }
  if (p < end && (*p | 0x20) == 'e') {
    ++p;
    bool down = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    if (p == end || !IsDigit(*p)) return nullptr;
    int e = 0;
    for (; p < end && IsDigit(*p); ++p) {
      // Once e reaches 100000 further digits are consumed but not added, so e stays below 1000000
      // and cannot overflow, while p still ends after the whole exponent.
      if (e < 100000) e = e * 10 + (*p - '0');
    }
    exponent += down ? -e : e;
  }
  // This must come before m is used, since m may have wrapped. A number character left over, as in
  // "1.2.3", also refuses the whole number.
  if (digits > 19 || (p < end && IsNumberChar(*p))) return nullptr;
  double v;
  if (m == 0) {
    if (exponent < -400 || exponent > 400) return nullptr;
    v = 0.0;
  } else if (exponent >= 0) {
#if FLT_EVAL_METHOD == 0
    // Needs arithmetic in plain double: wider intermediates would round once in the product and
    // again when stored.
    if (m <= kExactMantissa && exponent <= 22) {
      v = static_cast<double>(m) * kExactPow10[exponent];  // both exact: one rounding, the right one
    } else
#endif
#if defined(JX_JSON_WIDE_NUMBERS)
    if (exponent <= 19) {
      // m has at most 19 digits and the power is at most 10^19, so the product is at most 10^38
      // and fits in 128 bits.
      unsigned __int128 product = static_cast<unsigned __int128>(m) * kPow10[exponent];
      if (!RoundToDouble(static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product), 0, false, v)) {
        return nullptr;
      }
    } else
#endif
    {
      return nullptr;
    }
  } else {
#if defined(JX_JSON_WIDE_NUMBERS)
    if (exponent < -kMaxDivided || !DivideByPowerOfTen(m, -exponent, v)) return nullptr;
#elif FLT_EVAL_METHOD == 0
    if (m > kExactMantissa || exponent < -22) return nullptr;
    // Dividing by 10^n keeps both operands exact, with one rounding; 10^-n itself has no exact
    // binary form. 0.0025 is computed as 25 / 10000.
    v = static_cast<double>(m) / kExactPow10[-exponent];
#else
    return nullptr;
#endif
  }
  // The sign goes on last, so "-0" gives negative zero.
  value = negative ? -v : v;
  return p;
}

// Reads p[0] to p[3] without a bound, so the caller must have four characters there. The white
// space allowed here is wider than IsWhite, taking in vertical tab and form feed too. " 1F " gives
// 31.
bool JsonTokenizer::ParseHex4(const char* p, uint32_t& value) {
  auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  int i = 0;
  while (i < 4 && white(p[i])) ++i;
  uint32_t v = 0;
  int digits = 0;
  for (; i < 4; ++i) {
    char c = p[i];
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else break;
    v = v * 16 + d;
    ++digits;
  }
  while (i < 4 && white(p[i])) ++i;
  // Four white characters have no digit and fail; "1 2F" fails because the scan stops at the
  // second digit group. value is left untouched on failure.
  if (digits == 0 || i != 4) return false;
  value = v;
  return true;
}

}  // namespace jx
