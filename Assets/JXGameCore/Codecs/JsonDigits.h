#pragma once
// The parts of the JSON number reader: exact conversions of a decimal mantissa and exponent to the
// nearest double, and the word-at-a-time reading of digits. Inline, so that a decoder's hot loop
// can take the commonest numbers without a call.
#include <algorithm>
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Assets/JXGameCore/Codecs/JsonTokenizer.h"

namespace jx::json_digits {

inline constexpr uint64_t kPow10[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

// The powers of ten a double holds exactly.
inline constexpr double kExactPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Integers up to this a double holds exactly.
inline constexpr uint64_t kExactMantissa = uint64_t{1} << 53;

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The nearest double (halves to even) to (hi * 2^64 + lo) * 2^e2, where sticky says that a nonzero
// part below lo was cut off; false where the result would not be a normal double.
[[gnu::always_inline]] inline bool RoundToDouble(uint64_t hi, uint64_t lo, int e2, bool sticky, double& out) {
  if (hi == 0) {
    hi = lo;
    lo = 0;
    e2 -= 64;
  }
  if (hi == 0) return false;
  int lz = __builtin_clzll(hi);
  if (lz != 0) {
    hi = (hi << lz) | (lo >> (64 - lz));
    lo <<= lz;
    e2 -= lz;
  }
  // hi now has its top bit set: 53 bits of mantissa, a rounding bit and the rest.
  uint64_t mantissa = hi >> 11;
  uint64_t half = (hi >> 10) & 1;
  uint64_t below = static_cast<uint64_t>(sticky || (hi & 0x3FF) != 0 || lo != 0);
  mantissa += half & (below | (mantissa & 1));  // without a branch: it goes either way as often
  if (mantissa == (uint64_t{1} << 53)) {
    mantissa >>= 1;
    ++e2;
  }
  // The value is mantissa * 2^(e2 + 75), the mantissa's leading bit worth 2^(e2 + 127).
  int biased = e2 + 127 + 1023;
  if (biased <= 0 || biased >= 2047) return false;
  uint64_t bits = (static_cast<uint64_t>(biased) << 52) | (mantissa & ((uint64_t{1} << 52) - 1));
  std::memcpy(&out, &bits, sizeof out);
  return true;
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Eight characters as one word, the first in the lowest byte: a nonzero byte in the result for each
// character that is not a digit. (A carry out of a byte only reaches the bytes after it, so the
// first marked byte is always right.)
inline uint64_t NonDigits(uint64_t w) {
  return ((w & 0xF0F0F0F0F0F0F0F0ull) | (((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ^
         0x3333333333333333ull;
}

// The value of eight digits, the first in the lowest byte.
inline uint64_t EightDigitsValue(uint64_t w) {
  w -= 0x3030303030303030ull;
  w = (w * 10) + (w >> 8);  // pairs of digits in every other byte
  return (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}
#endif

// Appends the run of digits at p to m (wrapping past 19 digits); gives how many there were.
// (Locals, not the references, in the loops: a character store may alias them.)
[[gnu::always_inline]] inline int ReadDigits(const char*& at, const char* end, uint64_t& mantissa) {
  const char* first = at;
  const char* p = at;
  uint64_t m = mantissa;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // Eight characters at a time; the digits before the first other one are read as one word, with
  // zeros shifted in ahead of them.
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    uint64_t stops = NonDigits(w);
    if (stops == 0) {
      m = m * 100000000 + EightDigitsValue(w);
      p += 8;
      continue;
    }
    int n = __builtin_ctzll(stops) >> 3;
    if (n != 0) {
      w = (w << (64 - 8 * n)) | (0x3030303030303030ull >> (8 * n));
      m = m * kPow10[n] + EightDigitsValue(w);
      p += n;
    }
    at = p;
    mantissa = m;
    return static_cast<int>(std::min<ptrdiff_t>(p - first, 100000));
  }
#endif
  for (; p < end && IsDigit(*p); ++p) m = m * 10 + static_cast<unsigned>(*p - '0');
  at = p;
  mantissa = m;
  return static_cast<int>(std::min<ptrdiff_t>(p - first, 100000));
}

// Beyond the exact products and quotients of doubles, the wider cases need 128-bit integers.
#if defined(__SIZEOF_INT128__)
#define JX_JSON_WIDE_NUMBERS 1

// (hi * 2^64 + lo) / d, where hi < d.
inline uint64_t Divide(uint64_t hi, uint64_t lo, uint64_t d, uint64_t& remainder) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  uint64_t q;
  __asm__("divq %[d]" : "=a"(q), "=d"(remainder) : "a"(lo), "d"(hi), [d] "r"(d) : "cc");
  return q;
#else
  unsigned __int128 n = (static_cast<unsigned __int128>(hi) << 64) | lo;
  remainder = static_cast<uint64_t>(n % d);
  return static_cast<uint64_t>(n / d);
#endif
}

// The largest k for which m / 10^k is computed here.
inline constexpr int kMaxDivided = 27;

// 2^(127 + b) / 5^k rounded up, where 5^k has b bits: 128 bits with the top one set.
struct Reciprocal {
  uint64_t hi, lo;
  int bits;
};

constexpr Reciprocal MakeReciprocal(int k) {
  uint64_t f = 1;
  for (int i = 0; i < k; ++i) f *= 5;
  int b = 0;
  while (b < 64 && (f >> b) != 0) ++b;
  // Long division of 2^(127 + b) by f, a bit at a time; 2^(127 + b) is never a multiple of f.
  unsigned __int128 q = 0, r = 1;
  for (int i = 0; i < 127 + b; ++i) {
    r <<= 1;
    q <<= 1;
    if (r >= f) {
      r -= f;
      q |= 1;
    }
  }
  ++q;
  return {static_cast<uint64_t>(q >> 64), static_cast<uint64_t>(q), b};
}

struct ReciprocalTable {
  Reciprocal r[kMaxDivided + 1];
  constexpr ReciprocalTable() : r() {
    for (int k = 1; k <= kMaxDivided; ++k) r[k] = MakeReciprocal(k);
  }
};

inline constexpr ReciprocalTable kReciprocals;

// The nearest double to m / 10^k (0 < k <= kMaxDivided); false where it is not a normal double or
// cannot be decided here.
[[gnu::always_inline]] inline bool DivideByPowerOfTen(uint64_t m, int k, double& out) {
  // X = m * 2^(127 + b) / 5^k lies strictly between m * R - m and m * R, where R is the reciprocal
  // rounded up. When subtracting m does not borrow from the upper 128 bits of m * R, those are X's
  // exactly, and X has a nonzero part below them.
  const Reciprocal& r = kReciprocals.r[k];
  unsigned __int128 low = static_cast<unsigned __int128>(m) * r.lo;
  unsigned __int128 high = static_cast<unsigned __int128>(m) * r.hi;
  uint64_t p0 = static_cast<uint64_t>(low);
  unsigned __int128 middle = (high & ~uint64_t{0}) + (low >> 64);
  uint64_t p1 = static_cast<uint64_t>(middle);
  uint64_t p2 = static_cast<uint64_t>(high >> 64) + static_cast<uint64_t>(middle >> 64);
  if (p0 >= m) return RoundToDouble(p2, p1, 64 - 127 - r.bits - k, true, out);
  // Too close to call (a quotient that is exact or nearly so).
#if FLT_EVAL_METHOD == 0
  if (m <= kExactMantissa && k <= 22) {
    out = static_cast<double>(m) / kExactPow10[k];  // both exact: one rounding, the right one
    return true;
  }
#endif
  if (k > 19) return false;
  // Divide: m / 10^k as a 64-bit quotient of the normalised operands and a
  // remainder that says whether it was exact.
  uint64_t d = kPow10[k];
  int ld = __builtin_clzll(d);
  int lm = __builtin_clzll(m);
  uint64_t dn = d << ld;
  uint64_t mn = m << lm;
  uint64_t remainder;
  uint64_t q;
  int scale;
  if (mn < dn) {
    q = Divide(mn, 0, dn, remainder);
    scale = 64;
  } else {
    q = Divide(mn >> 1, mn << 63, dn, remainder);
    scale = 63;
  }
  return RoundToDouble(0, q, ld - lm - scale, remainder != 0, out);
}

#endif

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && FLT_EVAL_METHOD == 0
#define JX_JSON_SHORT_NUMBERS 1

// How far the text must go on past the digits for ReadShortNumber's loads.
inline constexpr ptrdiff_t kShortSpan = 32;

// The first n digits of a word (0 < n < 8), the first in the lowest byte.
inline uint64_t LeadingDigitsValue(uint64_t w, int n) {
  return EightDigitsValue((w << (64 - 8 * n)) | (0x3030303030303030ull >> (8 * n)));
}

// The commonest shape at p (past the sign), whole words at a time: one to seven digits, and a
// fraction of up to sixteen digits, no exponent. Null for anything else, which the general reader
// decides.
[[gnu::always_inline]] inline const char* ReadShortNumber(const char* p, bool negative, double& value) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  uint64_t stops = NonDigits(w);
  if (stops == 0) return nullptr;
  int whole = __builtin_ctzll(stops) >> 3;
  if (whole == 0 || (whole > 1 && *p == '0')) return nullptr;  // no digit, or a leading zero
  uint64_t m = LeadingDigitsValue(w, whole);
  const char* r = p + whole;
  double v;
  if (*r != '.') {
    if (JsonTokenizer::IsNumberChar(*r)) return nullptr;  // an exponent, a stray sign
    v = static_cast<double>(m);                            // below 10^7: exact
  } else {
    const char* f = r + 1;
    std::memcpy(&w, f, sizeof w);
    stops = NonDigits(w);
    int fraction;
    if (stops != 0) {
      fraction = __builtin_ctzll(stops) >> 3;
      if (fraction == 0) return nullptr;
      m = m * kPow10[fraction] + LeadingDigitsValue(w, fraction);
    } else {
      uint64_t w2;
      std::memcpy(&w2, f + 8, sizeof w2);
      uint64_t stops2 = NonDigits(w2);
      if (stops2 == 0) return nullptr;
      int more = __builtin_ctzll(stops2) >> 3;
      if (whole + 8 + more > 19) return nullptr;  // m could wrap
      m = m * 100000000 + EightDigitsValue(w);
      if (more != 0) m = m * kPow10[more] + LeadingDigitsValue(w2, more);
      fraction = 8 + more;
    }
    r = f + fraction;
    if (JsonTokenizer::IsNumberChar(*r)) return nullptr;
    if (m == 0) {
      v = 0.0;
    } else if (m <= kExactMantissa) {
      v = static_cast<double>(m) / kExactPow10[fraction];  // both exact: one rounding, the right one
    } else {
#if defined(JX_JSON_WIDE_NUMBERS)
      if (!DivideByPowerOfTen(m, fraction, v)) return nullptr;
#else
      return nullptr;
#endif
    }
  }
  value = negative ? -v : v;
  return r;
}
#endif

}  // namespace jx::json_digits
