#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace jx {

class Value;

// The platform conversions the codecs and utilities rely on, as the managed runtime has them,
// always with invariant separators (a full stop as decimal point, a comma as group separator):
// the general number format (at most 15 significant digits for a double, 7 for a single), number
// parsing by style, rounding with halves to even, and the general conversions of any value.
// Failures raise CodecError (format, overflow, invalid cast).
class Convert {
 public:
  enum class NumberStyle {
    Integer,  // white space, a leading sign, digits
    Float,    // also group separators, a decimal point and an exponent
    Any,      // also a trailing sign
  };

  // "G" format: 15 (double) or 7 (single) significant digits, trailing zeros dropped, exponent
  // notation with a sign and at least two digits below 1E-04 and from 1E+15 (1E+07) on, "NaN",
  // "Infinity" and "-Infinity".
  static void AppendGeneral(std::string& out, double value);
  // Writes the general form of a double into a buffer of at least kGeneralMaxLength characters;
  // gives the end.
  static constexpr size_t kGeneralMaxLength = 32;
  static char* WriteGeneral(char* out, double value);
  static void AppendGeneral(std::string& out, float value);
  static std::string FormatGeneral(double value);
  static std::string FormatGeneral(float value);
  // The value after a round trip through its general text, as a double.
  static double RoundTripGeneral(double value);
  static double RoundTripGeneral(float value);

  // False when the text is not a number of that style or lies beyond the double range.
  static bool TryParseDouble(std::string_view text, NumberStyle style, double& result);
  static double ParseDouble(std::string_view text, NumberStyle style = NumberStyle::Float);
  static int32_t ParseInt32(std::string_view text);
  static int64_t ParseInt64(std::string_view text);
  // "True" or "False" in any case, surrounded by white space.
  static bool ParseBoolean(std::string_view text);

  // Halves to even; outside the target range is an overflow error.
  static int32_t RoundToInt32(double value);
  static int64_t RoundToInt64(double value);

  // General conversions of any value: null gives 0, false or the empty text; a text is parsed.
  static double ToDouble(const Value& value);
  static int32_t ToInt32(const Value& value);
  static int64_t ToInt64(const Value& value);
  static bool ToBoolean(const Value& value);
  static std::string ToText(const Value& value);
};

}  // namespace jx
