/*
 * Turns numbers into short decimal text and back, and converts a Value of one kind to another on
 * top of that. Writing runs through ToDecimal, which reduces a finite number to significant digits
 * and an exponent, and WriteGeneralOf, which lays them out; doubles keep up to 15 digits and
 * floats up to 7. Reading runs through ParseDoubleCore or ParseIntegerCore, and the conversions
 * from Value pick one of these paths, or the rounding functions, by the value's kind. Nothing is
 * shared between calls except constant tables. A conversion that fails throws CodecError, while
 * TryParseDouble returns false.
 */
#include "Assets/JXGameCore/Codecs/Convert.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Utf8.h"
#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

namespace {

// Significant digits d1 d2 ... dn (no trailing zeros) and the exponent e of d1.d2...dn x 10^e.
struct Decimal {
  // Characters '0' to '9' with no terminator. The shortest form of a double needs at most 17 of
  // them; the rounded forms need 15 or 7.
  char digits[24];
  int count = 0;
  // For 0.00125 the digits are 125, the count is 3 and the exponent is -3.
  int exponent = 0;
};

// Reads "[-]d[.ddd]e(+|-)xx" as written by to_chars in scientific form.
void ReadScientific(const char* p, const char* end, Decimal& d) {
  // The sign is dropped here; WriteGeneralOf and RoundTripGeneral put it back from the value
  // itself.
  if (*p == '-') ++p;
  d.count = 0;
  d.digits[d.count++] = *p++;
  // A one-digit mantissa has no point, as in 5e-324. The scan stops only at the 'e', so text for
  // infinity or NaN must not get here.
  if (*p == '.') {
    ++p;
    while (*p != 'e') d.digits[d.count++] = *p++;
  }
  ++p;  // 'e'
  bool negative = *p++ == '-';
  int e = 0;
  for (; p < end; ++p) e = e * 10 + (*p - '0');
  // The trim that follows leaves at least one digit, so zero becomes the single digit 0.
  d.exponent = negative ? -e : e;
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
}

// Powers 10^0 to 10^19, the last that fits 64 bits. Code that indexes the table must first bound
// the index to 0..19.
constexpr uint64_t kPow10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                               100000000ull, 1000000000ull, 10000000000ull, 100000000000ull,
                               1000000000000ull, 10000000000000ull, 100000000000000ull,
                               1000000000000000ull, 10000000000000000ull, 100000000000000000ull,
                               1000000000000000000ull, 10000000000000000000ull};

// The 15 significant digits of a normal double from 1E-05 up to 1E+15 that is not an integer,
// correctly rounded (halves to even), in 128-bit integer arithmetic: digits x 10^(e - 14) is the
// value rounded. False outside that range.
bool Digits15(double magnitude, Decimal& d) {
  auto raw = std::bit_cast<uint64_t>(magnitude);
  int biased = static_cast<int>((raw >> 52) & 0x7FF);
  // Zero and subnormals have no implied leading bit, and 0x7FF marks infinity and NaN, so the
  // formula for m below holds for neither.
  if (biased == 0 || biased == 0x7FF) return false;
  uint64_t m = (raw & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  int q = biased - 1075;  // magnitude = m x 2^q
  // From 2^52 up a double has no fraction bits. Leaving here also keeps the shift below at 1 or
  // more, which the computation of half needs.
  if (q >= 0) return false;
  // floor(log10(magnitude)), or one less: log10(2) is a little above 0.30102999.
  int e = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398120));
  using U128 = unsigned __int128;
  // For 12.5 the estimate is e = 0 and the scaled value 1.25 x 10^15 has 16 digits, so the second
  // pass takes e = 1 and gets 1.25 x 10^14: digits 125, exponent 1.
  for (int attempt = 0; attempt < 2; ++attempt, ++e) {
    // The bounds on e keep the table index 14 - e within 0..19.
    if (e < -5 || e > 14 || -q > 120) return false;
    U128 n = U128{m} * kPow10[14 - e];
    int shift = -q;
    U128 digits = n >> shift;
    U128 rest = n - (digits << shift);
    U128 half = U128{1} << (shift - 1);
    if (rest > half || (rest == half && (digits & 1))) ++digits;
    // A carry lands here as well: 9.999999999999998 rounds up to 10^15 at e = 0, and the second
    // pass yields the digit 1 with exponent 1.
    if (digits >= kPow10[15]) continue;  // the estimate of e was one short
    if (digits < kPow10[14]) return false;
    auto v = static_cast<uint64_t>(digits);
    for (int i = 14; i >= 0; --i) {
      d.digits[i] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    d.count = 15;
    d.exponent = e;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    return true;
  }
  return false;
}

// Compares a positive normal double with b x 10^k exactly, in 128-bit integers: -1, 0 or 1, or 2
// when the operands do not fit.
int CompareExact(double magnitude, uint64_t b, int k) {
  auto raw = std::bit_cast<uint64_t>(magnitude);
  uint64_t m = (raw & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);  // magnitude = m x 2^q exactly
  int q = static_cast<int>((raw >> 52) & 0x7FF) - 1075;
  using U128 = unsigned __int128;
  U128 left, right;
  // The OR with 1 keeps zero away from __builtin_clzll, whose result for it is undefined.
  auto bits = [](uint64_t x) { return 64 - __builtin_clzll(x | 1); };
  // Multiplying both sides by 2^-q and 10^-k keeps their order and leaves only integers: m x 10^-k
  // against b x 2^-q.
  if (q <= 0 && k <= 0) {
    if (-k > 19 || -q > 127 - bits(b)) return 2;
    left = U128{m} * kPow10[-k];  // below 2^53 x 10^19 < 2^117
    right = U128{b} << -q;
  } else if (q > 0 && k >= 0) {
    // m has 53 bits, so a shift of at most 74 keeps the left side below 2^127.
    if (k > 19 || q > 127 - 53) return 2;
    left = U128{m} << q;
    right = U128{b} * kPow10[k];
  } else {
    // When q and k have opposite signs both factors would fall on one side; the caller then
    // decides by parsing instead.
    return 2;
  }
  return left < right ? -1 : left > right ? 1 : 0;
}

// Rounds the shortest digits of |value| to the precision, deciding by the exact value: the
// halfway point between the two candidates is compared with the value exactly, or through a
// correctly rounded parse. False when that cannot tell (the value is the halfway point itself).
template <class F>
bool RoundShortest(F value, int precision, Decimal& d) {
  // Expects d to hold the shortest digits of the value, more of them than the precision, and the
  // value to be normal, since CompareExact assumes the implied leading bit.
  F magnitude = value < 0 ? -value : value;
  int side = 2;
  if constexpr (std::is_same_v<F, double>) {
    uint64_t half = 0;
    for (int i = 0; i < precision; ++i) half = half * 10 + static_cast<uint64_t>(d.digits[i] - '0');
    // The halfway point is the kept digits followed by a 5. With precision 15 and exponent 20 that
    // is a 16-digit integer times 10^5.
    side = CompareExact(magnitude, half * 10 + 5, d.exponent - precision);
  }
  if (side == 2) {
    // Here the halfway point is written as text and parsed to the nearest F. If that equals the
    // magnitude, the two cannot be told apart and side becomes 0.
    char text[48];
    std::memcpy(text, d.digits, static_cast<size_t>(precision));
    int n = precision;
    text[n++] = '5';
    text[n++] = 'e';
    auto r = std::to_chars(text + n, text + sizeof text, d.exponent - precision);
    F half = 0;
    std::from_chars(text, r.ptr, half);
    side = magnitude < half ? -1 : magnitude > half ? 1 : 0;
  }
  // d is still unchanged at this point, so the caller can start over from the value.
  if (side == 0) return false;
  d.count = precision;
  if (side > 0) {
    // Rounding up turns trailing nines into zeros and raises the digit before them: 1299 becomes
    // 1300 and is then trimmed to 13. If all were nines, a single 1 remains and the exponent grows
    // by one, as when 9.99 becomes 10.
    int i = precision - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      d.digits[0] = '1';
      d.count = 1;
      ++d.exponent;
    } else {
      ++d.digits[i];
    }
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  return true;
}

// Fills d with the digits of |value| rounded to the precision. The value must be finite. Digits15
// does not look at the precision, so a double must be asked for 15 digits or the result would
// depend on which path it took.
template <class F>
void ToDecimal(F value, int precision, Decimal& d) {
  if constexpr (std::is_same_v<F, double>) {
    if (Digits15(value < 0 ? -value : value, d)) return;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  ReadScientific(buf, r.ptr, d);
  // For a normal double the shortest form that reads back is the correctly rounded one whenever it
  // is short enough (its spacing is below half a unit of the 15th digit); longer ones are rounded,
  // and subnormals, exact halves and singles (whose spacing can exceed a unit of the 7th digit)
  // go the slow, exact way.
  const bool fast = std::is_same_v<F, double> && std::fabs(value) >= std::numeric_limits<F>::min();
  if (fast && d.count <= precision) return;
  if (fast && d.count > precision) {
    // The shortest digits lie within half a unit in the last place of the value, which is at
    // most ten units of their own last digit. A tail of two digits clear of the halfway 50 thus
    // rounds the same way as the exact value.
    if (d.count == precision + 2) {
      // With 17 digits and precision 15, a tail of 73 rounds up and one of 21 is cut off. A tail
      // from 40 to 60 is too near the halfway point to trust and falls through to RoundShortest.
      int tail = (d.digits[precision] - '0') * 10 + (d.digits[precision + 1] - '0');
      if (tail < 40 || tail > 60) {
        if (tail > 60) {
          int i = precision - 1;
          while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
          if (i < 0) {
            d.digits[0] = '1';
            d.count = 1;
            ++d.exponent;
            return;
          }
          ++d.digits[i];
        }
        d.count = precision;
        while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
        return;
      }
    }
    // Reached with one digit too many, or with a two-digit tail near 50.
    if (RoundShortest(value, precision, d)) return;
  }
  // In scientific form the precision counts digits after the point, hence one less than the
  // significant digits wanted.
  r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  ReadScientific(buf, r.ptr, d);
}

// Writes no terminator and returns the position after the last character. The caller provides the
// room; AppendGeneralOf uses kGeneralMaxLength.
template <class F>
char* WriteGeneralOf(char* p, F value, int precision) {
  if (std::isnan(value)) return std::copy_n("NaN", 3, p);
  if (std::isinf(value)) return value < 0 ? std::copy_n("-Infinity", 9, p) : std::copy_n("Infinity", 8, p);
  if (value == 0) {  // negative zero too
    *p++ = '0';
    return p;
  }
  // Integers of at most the precision's digits: their general form is their decimal form.
  const F limit = precision == 15 ? F(1e15) : F(1e7);
  // The range test must come first: converting a double beyond the int64_t range is undefined.
  if (value > -limit && value < limit && value == static_cast<F>(static_cast<int64_t>(value))) {
    return std::to_chars(p, p + 24, static_cast<int64_t>(value)).ptr;
  }
  Decimal d;
  ToDecimal(value, precision, d);
  if (value < 0) *p++ = '-';
  int e = d.exponent;
  // Exponents from -5 down, or from the precision up, take the E form: 0.0001234 stays as it is,
  // 0.00001234 becomes 1.234E-05 and 1e15 becomes 1E+15.
  if (e > -5 && e < precision) {
    if (e >= 0) {
      // Zeros dropped from the digits are put back up to the units place. The float 1000000.25
      // rounds to the digit 1 with exponent 6 and is written 1000000.
      for (int i = 0; i <= e; ++i) *p++ = i < d.count ? d.digits[i] : '0';
      if (d.count > e + 1) {
        *p++ = '.';
        for (int i = e + 1; i < d.count; ++i) *p++ = d.digits[i];
      }
    } else {
      *p++ = '0';
      *p++ = '.';
      // An exponent of -4 puts three zeros between the point and the first digit.
      for (int i = 0; i < -e - 1; ++i) *p++ = '0';
      for (int i = 0; i < d.count; ++i) *p++ = d.digits[i];
    }
    return p;
  }
  *p++ = d.digits[0];
  if (d.count > 1) {
    *p++ = '.';
    for (int i = 1; i < d.count; ++i) *p++ = d.digits[i];
  }
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  int a = e < 0 ? -e : e;
  // The exponent has at least two digits, and three where it needs them.
  if (a < 10) *p++ = '0';
  return std::to_chars(p, p + 8, a).ptr;
}

template <class F>
void AppendGeneralOf(std::string& out, F value, int precision) {
  char buf[Convert::kGeneralMaxLength];
  out.append(buf, WriteGeneralOf(buf, value, precision));
}

// Space and the control characters from tab to carriage return, whatever the locale.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void Trim(std::string_view& s) {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
}

// Returned rather than thrown, so that TryParseDouble can fail without an exception while
// ParseDouble turns the result into a CodecError.
enum class ParseResult { Ok, Format, Overflow };

// Checks the syntax itself and leaves the value to from_chars. The Integer style takes neither
// commas, point nor exponent, and a sign after the number is taken only with Any. Words such as
// NaN or Infinity fail, as at least one digit is required. The result is written only on Ok.
ParseResult ParseDoubleCore(std::string_view s, Convert::NumberStyle style, double& result) {
  using Style = Convert::NumberStyle;
  Trim(s);
  size_t n = s.size(), i = 0;
  bool negative = false, signed_ = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    signed_ = true;
    negative = s[i] == '-';
    ++i;
  }
  const size_t start = i;
  bool digits = false, commas = false;
  // Digits are numbered across the point: pointDigits is how many stand before it, and
  // firstNonZero is the index of the first that is not 0. Together they give the size of a number
  // from_chars cannot represent.
  size_t pointDigits = 0, firstNonZero = std::string_view::npos, digitIndex = 0;
  bool point = false;
  while (i < n) {
    char c = s[i];
    if (IsDigit(c)) {
      digits = true;
      if (c != '0' && firstNonZero == std::string_view::npos) firstNonZero = digitIndex;
      ++digitIndex;
      ++i;
    } else if (c == ',' && style != Style::Integer && digits && !point) {
      // A comma needs only a digit somewhere before it and no point; group sizes are not checked,
      // so "1,2,3" reads as 123.
      commas = true;
      ++i;
    } else if (c == '.' && style != Style::Integer && !point) {
      point = true;
      pointDigits = digitIndex;
      ++i;
    } else {
      break;
    }
  }
  if (!point) pointDigits = digitIndex;
  if (!digits) return ParseResult::Format;
  long long exponent = 0;
  if (style != Style::Integer && i < n && (s[i] == 'e' || s[i] == 'E')) {
    // A separate index looks ahead, so that an 'e' without digits leaves i on it and the text is
    // rejected as malformed.
    size_t j = i + 1;
    bool expNegative = false;
    if (j < n && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
    if (j < n && IsDigit(s[j])) {
      for (; j < n && IsDigit(s[j]); ++j) {
        // Once the exponent reaches 10^9 further digits are skipped, which keeps it below 10^10
        // and free of overflow; the outcome is settled by then.
        if (exponent < 1000000000) exponent = exponent * 10 + (s[j] - '0');
      }
      if (expNegative) exponent = -exponent;
      i = j;
    }
  }
  const size_t numberEnd = i;
  // Only a number without a leading sign may have one after it: "5-" reads as -5, while "-5-"
  // fails.
  if (style == Style::Any && !signed_ && i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i != n) return ParseResult::Format;

  std::string cleaned;
  const char* first = s.data() + start;
  const char* last = s.data() + numberEnd;
  // from_chars would stop at the first comma, so the digits are copied without them.
  if (commas) {
    cleaned.reserve(numberEnd - start);
    for (const char* p = first; p < last; ++p) {
      if (*p != ',') cleaned += *p;
    }
    first = cleaned.data();
    last = cleaned.data() + cleaned.size();
  }
  double v = 0;
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  // Covers a reported range error as well as an infinity, or a zero despite a nonzero digit,
  // returned without one.
  if (r.ec == std::errc::result_out_of_range || (r.ec == std::errc() && std::isinf(v)) ||
      (r.ec == std::errc() && v == 0 && firstNonZero != std::string_view::npos)) {
    if (firstNonZero == std::string_view::npos) {
      v = 0;
    } else {
      // Decide between overflow and underflow by the decimal magnitude.
      long long magnitude = static_cast<long long>(pointDigits) - static_cast<long long>(firstNonZero) + exponent;
      // The number is 0.ddd x 10^magnitude with a nonzero first digit. "1e400" gives 1 - 0 + 400 =
      // 401 and overflows; "0.001e-400" gives 1 - 3 - 400 = -402 and becomes zero.
      if (magnitude > 0) return ParseResult::Overflow;
      v = 0;
    }
  } else if (r.ec != std::errc() || r.ptr != last) {
    return ParseResult::Format;
  }
  // "-0" therefore yields negative zero.
  result = negative ? -v : v;
  return ParseResult::Ok;
}

// Takes an optional sign and then digits only. The bounds must allow at least 9 on either side,
// since the loop subtracts a digit from the limit without a sign.
int64_t ParseIntegerCore(std::string_view text, int64_t min, int64_t max, const char* what) {
  std::string_view s = text;
  Trim(s);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) {
    throw CodecError(CodecError::Kind::Format, "\"" + std::string(text) + "\" is not an integer");
  }
  // The largest magnitude allowed. Adding 1 before negating avoids overflow when min is INT64_MIN,
  // and the last + 1 makes the limit 2^63.
  uint64_t limit = negative ? static_cast<uint64_t>(-(min + 1)) + 1 : static_cast<uint64_t>(max);
  uint64_t v = 0;
  bool overflow = false;
  for (; i < s.size(); ++i) {
    if (!IsDigit(s[i])) {
      throw CodecError(CodecError::Kind::Format, "\"" + std::string(text) + "\" is not an integer");
    }
    uint64_t d = static_cast<uint64_t>(s[i] - '0');
    // Tests v x 10 + d > limit without computing it. For 2147483648 against 2147483647, v is
    // 214748364 and (limit - 8) / 10 is 214748363, so it overflows.
    if (v > (limit - d) / 10) overflow = true;
    // The scan goes on after an overflow, so that a stray character later in the text is still
    // reported as a format error.
    if (!overflow) v = v * 10 + d;
  }
  if (overflow) {
    throw CodecError(CodecError::Kind::Overflow, "\"" + std::string(text) + "\" is outside the " + what + " range");
  }
  // Negating while unsigned lets a magnitude of 2^63 become INT64_MIN.
  return negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
}

// 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Comparing the fraction, rather than adding 0.5 and
// taking the floor, keeps 0.49999999999999994 at 0. Infinities come back unchanged for the
// caller's range check.
double RoundHalfEven(double v) {
  double r = std::floor(v);
  double diff = v - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
  return r;
}

[[noreturn]] void NoConversion(const Value& value, const char* to) {
  throw CodecError(CodecError::Kind::InvalidCast,
                   std::string("a ") + Value::KindName(value.GetKind()) + " has no conversion to " + to);
}

}  // namespace

char* Convert::WriteGeneral(char* out, double value) { return WriteGeneralOf(out, value, 15); }
void Convert::AppendGeneral(std::string& out, double value) { AppendGeneralOf(out, value, 15); }
void Convert::AppendGeneral(std::string& out, float value) { AppendGeneralOf(out, value, 7); }

std::string Convert::FormatGeneral(double value) {
  std::string s;
  AppendGeneral(s, value);
  return s;
}

std::string Convert::FormatGeneral(float value) {
  std::string s;
  AppendGeneral(s, value);
  return s;
}

// Gives the double that the 15-digit text would read back as: 0.30000000000000004 becomes 0.3.
// Negative zero comes back as plain zero, because the sign is added only for values below zero.
double Convert::RoundTripGeneral(double value) {
  if (!std::isfinite(value)) return value;
  Decimal d;
  ToDecimal(value, 15, d);
  char buf[48];
  int n = 0;
  if (value < 0) buf[n++] = '-';
  std::memcpy(buf + n, d.digits, static_cast<size_t>(d.count));
  n += d.count;
  buf[n++] = 'e';
  // The digits are written as an integer, so the exponent drops by the digits after the first: 125
  // with exponent 1 becomes "125e-1".
  auto r = std::to_chars(buf + n, buf + sizeof buf, d.exponent - (d.count - 1));
  double back = 0;
  // The 15 digits of the largest doubles round beyond the range; such a value stays the largest
  // double of its sign.
  if (std::from_chars(buf, r.ptr, back).ec == std::errc::result_out_of_range) {
    return std::copysign(std::numeric_limits<double>::max(), value);
  }
  return back;
}

// Reads the 7-digit text as a double, so 0.1f becomes the double 0.1 instead of the widened
// 0.10000000149.
double Convert::RoundTripGeneral(float value) {
  if (!std::isfinite(value)) return static_cast<double>(value);
  std::string text = FormatGeneral(value);
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return back;
}

// On failure the caller's result keeps its old value.
bool Convert::TryParseDouble(std::string_view text, NumberStyle style, double& result) {
  double v = 0;
  if (ParseDoubleCore(text, style, v) != ParseResult::Ok) return false;
  result = v;
  return true;
}

double Convert::ParseDouble(std::string_view text, NumberStyle style) {
  double v = 0;
  switch (ParseDoubleCore(text, style, v)) {
    case ParseResult::Ok: return v;
    case ParseResult::Overflow:
      throw CodecError(CodecError::Kind::Overflow, "\"" + std::string(text) + "\" is outside the double range");
    case ParseResult::Format: break;
  }
  throw CodecError(CodecError::Kind::Format, "\"" + std::string(text) + "\" is not a number");
}

int32_t Convert::ParseInt32(std::string_view text) {
  // The bounds passed in make the narrowing cast lossless.
  return static_cast<int32_t>(ParseIntegerCore(text, INT32_MIN, INT32_MAX, "32-bit integer"));
}

int64_t Convert::ParseInt64(std::string_view text) {
  return ParseIntegerCore(text, INT64_MIN, INT64_MAX, "64-bit integer");
}

bool Convert::ParseBoolean(std::string_view text) {
  std::string_view s = text;
  // Zero characters around the word are trimmed too, unlike in the number parsers.
  auto white = [](char c) { return IsWhite(c) || c == '\0'; };
  while (!s.empty() && white(s.front())) s.remove_prefix(1);
  while (!s.empty() && white(s.back())) s.remove_suffix(1);
  auto same = [&](std::string_view word) {
    if (s.size() != word.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      // Only ASCII letters are folded, so the word to compare with must be given in lower case.
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[i]) return false;
    }
    return true;
  };
  if (same("true")) return true;
  if (same("false")) return false;
  throw CodecError(CodecError::Kind::Format, "\"" + std::string(text) + "\" is not a boolean");
}

int32_t Convert::RoundToInt32(double value) {
  // The ends differ because halves go to even: -2147483648.5 rounds to the smallest int32_t, while
  // 2147483647.5 would round to 2147483648. The negated test also rejects NaN.
  if (!(value >= -2147483648.5 && value < 2147483647.5)) {
    throw CodecError(CodecError::Kind::Overflow, FormatGeneral(value) + " is outside the 32-bit integer range");
  }
  return static_cast<int32_t>(RoundHalfEven(value));
}

int64_t Convert::RoundToInt64(double value) {
  double r = std::isnan(value) ? value : RoundHalfEven(value);
  // INT64_MAX has no exact double, so the upper bound is 2^63 itself, excluded. NaN fails both
  // comparisons and is rejected too.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) {
    throw CodecError(CodecError::Kind::Overflow, FormatGeneral(value) + " is outside the 64-bit integer range");
  }
  return static_cast<int64_t>(r);
}

// Null counts as 0, and text may have a fraction and an exponent. A Char has no case here, so it
// is refused, though ToInt64 accepts it.
double Convert::ToDouble(const Value& value) {
  using Kind = Value::Kind;
  switch (value.GetKind()) {
    case Kind::Null: return 0;
    case Kind::Boolean: return value.AsBool() ? 1 : 0;
    case Kind::Byte: return value.AsByte();
    case Kind::Int16: return value.AsInt16();
    case Kind::Int32: return value.AsInt32();
    case Kind::UInt32: return value.AsUInt32();
    case Kind::Int64: return static_cast<double>(value.AsInt64());
    case Kind::Single: return value.AsSingle();
    case Kind::Double: return value.AsDouble();
    case Kind::Text: return ParseDouble(value.TextView(), NumberStyle::Float);
    default: NoConversion(value, "a double");
  }
}

// Singles and doubles are rounded with halves to even, but text must be a plain integer: "1.5" is
// a format error, while the double 1.5 gives 2.
int64_t Convert::ToInt64(const Value& value) {
  using Kind = Value::Kind;
  switch (value.GetKind()) {
    case Kind::Null: return 0;
    case Kind::Boolean: return value.AsBool() ? 1 : 0;
    case Kind::Byte: return value.AsByte();
    case Kind::Int16: return value.AsInt16();
    case Kind::Int32: return value.AsInt32();
    case Kind::UInt32: return value.AsUInt32();
    case Kind::Int64: return value.AsInt64();
    case Kind::Single: return RoundToInt64(value.AsSingle());
    case Kind::Double: return RoundToInt64(value.AsDouble());
    case Kind::Char: return value.AsChar();
    case Kind::Text: return ParseInt64(value.TextView());
    default: NoConversion(value, "a 64-bit integer");
  }
}

int32_t Convert::ToInt32(const Value& value) {
  using Kind = Value::Kind;
  switch (value.GetKind()) {
    case Kind::Single: return RoundToInt32(value.AsSingle());
    case Kind::Double: return RoundToInt32(value.AsDouble());
    case Kind::Text: return ParseInt32(value.TextView());
    // These two kinds can exceed 32 bits, so they are widened first and then checked.
    case Kind::UInt32:
    case Kind::Int64: {
      int64_t v = ToInt64(value);
      if (v < INT32_MIN || v > INT32_MAX) {
        throw CodecError(CodecError::Kind::Overflow, std::to_string(v) + " is outside the 32-bit integer range");
      }
      return static_cast<int32_t>(v);
    }
    default:
      // Refused here so that the error names the 32-bit type; ToInt64 would name the 64-bit one.
      if (value.IsSequence() || value.IsValueMap()) NoConversion(value, "a 32-bit integer");
      return static_cast<int32_t>(ToInt64(value));
  }
}

// Text must be true or false in any case: "1" is a format error, while the number 1 is true. NaN
// counts as true, since it differs from 0.
bool Convert::ToBoolean(const Value& value) {
  using Kind = Value::Kind;
  switch (value.GetKind()) {
    case Kind::Null: return false;
    case Kind::Boolean: return value.AsBool();
    case Kind::Text: return ParseBoolean(value.TextView());
    case Kind::Single: return value.AsSingle() != 0;
    case Kind::Double: return value.AsDouble() != 0;
    default:
      if (value.IsNumber()) return ToInt64(value) != 0;
      NoConversion(value, "a boolean");
  }
}

// Null gives empty text. Byte blocks, maps and sequences give only their kind name and element
// count in brackets, not their contents.
std::string Convert::ToText(const Value& value) {
  using Kind = Value::Kind;
  std::string s;
  switch (value.GetKind()) {
    case Kind::Null: return s;
    case Kind::Boolean: return value.AsBool() ? "True" : "False";
    case Kind::Byte:
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Int64: return std::to_string(ToInt64(value));
    case Kind::UInt32: return std::to_string(value.AsUInt32());
    case Kind::Single: AppendGeneral(s, value.AsSingle()); return s;
    case Kind::Double: AppendGeneral(s, value.AsDouble()); return s;
    case Kind::Char: Utf8::AppendCodePoint(s, value.AsChar()); return s;
    case Kind::Text: return value.AsText();
    case Kind::Object: return value.AsObjectRef().ToString();
    case Kind::Amf3Array: return value.Amf3ArrayToRead().ToString();
    case Kind::Bytes: return std::string(Value::KindName(value.GetKind())) + "[" + std::to_string(value.ByteItems().size()) + "]";
    case Kind::TextMap: return std::string(Value::KindName(value.GetKind())) + "[" + std::to_string(value.TextEntries().Count()) + "]";
    // A kind without its own case that is no sequence is read through Entries(), so a new kind
    // that is not such a map needs a case above.
    default:
      if (value.IsSequence()) return std::string(Value::KindName(value.GetKind())) + "[" + std::to_string(value.Items().size()) + "]";
      return std::string(Value::KindName(value.GetKind())) + "[" + std::to_string(value.Entries().Count()) + "]";
  }
}

}  // namespace jx
