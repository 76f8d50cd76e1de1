/*
 * Checks number formatting, parsing by style and the conversions of Value against fixed
 * expectations. Formatting is tested twice, first on chosen edge cases and then on many generated
 * numbers with the C library's output as the reference. The parsing and conversion tests pair
 * accepted input with input just past a limit, where a CodecError or a false result is expected.
 * The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <random>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {
namespace {

TEST(ConvertTest, GeneralFormat) {
  struct Case {
    double value;
    const char* text;
  } doubles[] = {
      {0, "0"}, {-0.0, "0"}, {1, "1"}, {-2.5, "-2.5"}, {0.1, "0.1"}, {100, "100"},
      {1e14, "100000000000000"}, {1e15, "1E+15"}, {1.5e300, "1.5E+300"}, {0.0001, "0.0001"},
      {0.00012345, "0.00012345"}, {0.00001, "1E-05"}, {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"}, {123456789012345678.0, "1.23456789012346E+17"},
      {0.1 + 0.2, "0.3"}, {5e-324, "4.94065645841247E-324"}, {NAN, "NaN"}, {INFINITY, "Infinity"},
      {-INFINITY, "-Infinity"}, {999999999999999.9, "1E+15"},
  };
  for (const auto& c : doubles) EXPECT_EQ(Convert::FormatGeneral(c.value), c.text) << c.text;
  EXPECT_EQ(Convert::FormatGeneral(0.1f), "0.1");
  // 16777216 has eight digits, one too many for a single, so it is rounded and gets an exponent;
  // the seven digits of 1234567 just fit.
  EXPECT_EQ(Convert::FormatGeneral(16777216.0f), "1.677722E+07");
  EXPECT_EQ(Convert::FormatGeneral(1234567.0f), "1234567");
  // A single's spacing can exceed a unit of its 7th digit: its shortest form is not its general one.
  EXPECT_EQ(Convert::FormatGeneral(0x1.032456p-20f), "9.653789E-07");
  EXPECT_EQ(Convert::FormatGeneral(0x1.021e58p-10f), "0.0009846441");
  // The single goes through its 7-digit text and gives the double 0.1. Plain widening would give
  // about 0.10000000149.
  EXPECT_EQ(Convert::RoundTripGeneral(0.1f), 0.1);
  EXPECT_EQ(Convert::RoundTripGeneral(0.12345678901234567), 0.123456789012346);
  EXPECT_EQ(Convert::RoundTripGeneral(0.5), 0.5);
}

// C's %G with the same precision lays numbers out exactly as the general format does; it rounds the
// exact binary value, which is what the fast rounding from the shortest digits must match.
TEST(ConvertTest, GeneralFormatMatchesExactRoundingOnManyValues) {
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(12345);
  char expected[64];
  int checked = 0;
  auto check = [&](double d) {
    // %G prints INF, NAN and -0 where the general format has Infinity, NaN and 0, so these values
    // are left to the test above.
    if (!std::isfinite(d) || d == 0) return;
    std::snprintf(expected, sizeof expected, "%.15G", d);
    ASSERT_EQ(Convert::FormatGeneral(d), expected) << std::bit_cast<uint64_t>(d);
    float f = static_cast<float>(d);
    // Narrowing can overflow to infinity or vanish to zero even when the double itself is usable.
    if (std::isfinite(f) && f != 0) {
      std::snprintf(expected, sizeof expected, "%.7G", static_cast<double>(f));
      ASSERT_EQ(Convert::FormatGeneral(f), expected) << std::bit_cast<uint32_t>(f);
    }
    ++checked;
  };
  for (int i = 0; i < 25000; ++i) {
    check(std::bit_cast<double>(random()));                                        // any bits
    check(static_cast<double>(static_cast<int64_t>(random() % 2000000000000) - 1000000000000) / 1e9);  // decimal-looking
    check(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));           // short binary
  }
  // Values whose 16th digit is a 5 sit next to a halfway point.
  for (const char* text : {"0.1000000000000005", "123456789012345.5", "2.0000000000000005", "9.9999999999999995"}) {
    check(std::strtod(text, nullptr));
  }
  // Up to 75004 values are tried. Some random bit patterns are not finite and are dropped, so the
  // bound leaves room for them.
  EXPECT_GT(checked, 60000);
}

// The cases show how the styles widen: Integer takes outer spaces and a leading sign, Float adds a
// decimal point, group commas and an exponent, and Any adds a trailing sign. Too large a number
// fails, while one too small, such as 1e-400, becomes 0.
TEST(ConvertTest, ParsingByStyle) {
  using Style = Convert::NumberStyle;
  struct Case {
    const char* text;
    Style style;
    bool ok;
    double value;
  } cases[] = {
      {" 12 ", Style::Integer, true, 12}, {"+7", Style::Integer, true, 7}, {"1.5", Style::Integer, false, 0},
      {"1,000.5", Style::Float, true, 1000.5}, {",1", Style::Float, false, 0}, {"1.", Style::Float, true, 1},
      {".5", Style::Float, true, 0.5}, {"1e3", Style::Float, true, 1000}, {"1e", Style::Float, false, 0},
      {"1-", Style::Float, false, 0}, {"1-", Style::Any, true, -1}, {"-1-", Style::Any, false, 0},
      {"", Style::Float, false, 0}, {"-", Style::Any, false, 0}, {"1e400", Style::Float, false, 0},
      {"1e-400", Style::Float, true, 0}, {"0e99999", Style::Float, true, 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_EQ(Convert::TryParseDouble(c.text, c.style, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_THROW(Convert::ParseDouble("1e400"), CodecError);
  EXPECT_EQ(Convert::ParseInt32("-2147483648"), INT32_MIN);
  // One above the largest 32-bit integer, so it must be refused and not wrap around.
  EXPECT_THROW(Convert::ParseInt32("2147483648"), CodecError);
  EXPECT_EQ(Convert::ParseInt64("9223372036854775807"), INT64_MAX);
  EXPECT_TRUE(Convert::ParseBoolean(" TRUE "));
  EXPECT_THROW(Convert::ParseBoolean("yes"), CodecError);
}

TEST(ConvertTest, GeneralConversionsOfValues) {
  EXPECT_EQ(Convert::ToInt32(Value(2.5)), 2);
  EXPECT_EQ(Convert::ToInt32(Value(-2.5)), -2);
  EXPECT_EQ(Convert::ToInt32(Value(3.5)), 4);
  EXPECT_EQ(Convert::ToInt32(Value(-2147483648.5)), INT32_MIN);
  EXPECT_THROW(Convert::ToInt32(Value(2147483647.5)), CodecError);
  EXPECT_THROW(Convert::ToInt32(Value(NAN)), CodecError);
  EXPECT_THROW(Convert::ToInt32(Value(4000000000u)), CodecError);
  EXPECT_EQ(Convert::ToInt32(Value()), 0);
  EXPECT_EQ(Convert::ToInt32(Value(" 17")), 17);
  EXPECT_EQ(Convert::ToInt64(Value(1e18)), 1000000000000000000);
  // The largest 64-bit integer is about 9.22e18, so this value does not fit.
  EXPECT_THROW(Convert::ToInt64(Value(9.3e18)), CodecError);
  EXPECT_THROW(Convert::ToInt32(Value::MakeList()), CodecError);
  EXPECT_FALSE(Convert::ToBoolean(Value()));
  EXPECT_TRUE(Convert::ToBoolean(Value(0.5)));
  EXPECT_TRUE(Convert::ToBoolean(Value("true")));
  EXPECT_THROW(Convert::ToBoolean(Value(u'c')), CodecError);
  EXPECT_EQ(Convert::ToText(Value()), "");
  EXPECT_EQ(Convert::ToText(Value(false)), "False");
  EXPECT_EQ(Convert::ToText(Value(0.1f)), "0.1");
  EXPECT_EQ(Convert::ToText(Value(u'\u00e9')), "\xC3\xA9");
  EXPECT_EQ(Convert::RoundToInt64(0.5), 0);
  EXPECT_EQ(Convert::RoundToInt64(1.5), 2);
}

}  // namespace
}  // namespace jx
