// The tokenizer's one-pass number reader against from_chars: wherever it gives a value, it is the
// same double, bit for bit, and the same end.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "Assets/JXGameCore/Codecs/JsonTokenizer.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"

namespace jx {
namespace {

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// True when the one-pass reader took the text; fails the test where it disagrees with from_chars.
bool Agrees(const std::string& text) {
  const char* end = text.data() + text.size();
  double fast = 0;
  const char* stop = JsonTokenizer::ReadPlainNumber(text.data(), end, fast);
  if (!stop) return false;
  double slow = 0;
  auto r = std::from_chars(text.data(), end, slow);
  EXPECT_EQ(r.ec, std::errc()) << text;
  EXPECT_EQ(stop, r.ptr) << text;
  EXPECT_EQ(Bits(fast), Bits(slow)) << text << ": " << fast << " against " << slow;
  return true;
}

TEST(JsonNumberTest, EdgeCasesMatchFromChars) {
  struct Case {
    const char* text;
    bool taken;  // whether the one-pass reader decides it (the rest goes the full way)
  } cases[] = {
      {"0", true},
      {"-0", true},
      {"-0.0", true},
      {"0e999", false},
      {"1", true},
      {"-65.613616999999977", true},
      {"43.420273000000009", true},
      {"0.1", true},
      {"0.3", true},
      {"1.7976931348623157", true},
      {"9007199254740991", true},  // 2^53 - 1
      {"9007199254740992", true},
      {"9007199254740993", true},  // halfway: to even
      {"9007199254740995", true},
      {"18446744073709551615", false},  // 20 digits
      {"9999999999999999999", true},    // 19 digits
      {"12345678901234567890", false},
      {"1844674407370955161.6", false},  // 20 digits that wrap a 64-bit mantissa to zero
      {"9007199254740993.0", true},  // halfway again, through the division
      {"9007199254740995.0", true},
      {"0.0000000000000000000001", true},
      {"0.00000000000000000000001", true},
      {"123456789012345678e-27", true},
      {"1e-28", false},
      {"1e22", true},
      {"1e23", false},
      {"123456789012345678e19", true},
      {"1.5e+3", true},
      {"-0.25E-2", true},
      {"4.9406564584124654e-324", false},  // the least denormal
      {"2.2250738585072014e-308", false},  // the least normal
      {"1e308", false},
      {"1e309", false},
      {"1e-400", false},
      {"01", false},
      {"-01.5", false},
      {"1.", false},
      {"1e", false},
      {"1e+", false},
      {"1-", false},   // a trailing sign: the full parser's
      {"1.5.2", false},
      {"-", false},
      {"-inf", false},
      {"0.1]", true},  // ends at the bracket
      {"5,6", true},
  };
  for (const auto& c : cases) EXPECT_EQ(Agrees(c.text), c.taken) << c.text;

  double v = 1;
  ASSERT_TRUE(JsonTokenizer::ReadPlainNumber("-0", "-0" + 2, v));
  EXPECT_TRUE(std::signbit(v));
}

// Random mantissas of 1 to 19 digits, a decimal point anywhere and exponents around the range the
// one-pass reader decides.
TEST(JsonNumberTest, RandomNumbersMatchFromChars) {
  std::mt19937_64 random(20261219);
  int taken = 0;
  const int kCases = 200000;
  for (int i = 0; i < kCases; ++i) {
    int digits = 1 + static_cast<int>(random() % 19);
    std::string text = (random() & 1) ? "-" : "";
    std::string mantissa;
    for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
    if (mantissa[0] == '0') mantissa[0] = '1';
    size_t point = random() % (mantissa.size() + 1);
    if (point > 0 && point < mantissa.size()) mantissa.insert(point, ".");
    text += mantissa;
    if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
    taken += Agrees(text);
  }
  EXPECT_GT(taken, kCases * 3 / 4);  // most are decided in one pass
}

// Inside a longer text the reader takes its word-at-a-time path: numbers of every length around
// that path's limits (integer parts of up to nine digits, fractions of up to eighteen, zeros after
// the point), each followed by whatever may follow a number and then more text.
TEST(JsonNumberTest, NumbersInsideLongerTextsMatchFromChars) {
  const std::string rest(40, ' ');
  const char* tails[] = {",", "]", "}", " ", "e5", "E-3", ".5", "-", "+", "x", "0", "\n"};
  const char* fixed[] = {"0",   "-0",    "0.0",  "-0.0", "7",        "-65.613616999999977", "43.420273000000009",
                         "0.1", "1.5e3", "01",   "0.",   "1234567.", "12345678.9",          "0.0000000000000001",
                         "9007199254740993.0", "1234567.123456789012", "1.0000000000000002"};
  for (const char* text : fixed) {
    for (const char* tail : tails) Agrees(text + std::string(tail) + rest);
  }
  std::mt19937_64 random(20261220);
  int taken = 0;
  const int kCases = 200000;
  for (int i = 0; i < kCases; ++i) {
    std::string text = (random() & 1) ? "-" : "";
    int whole = 1 + static_cast<int>(random() % 9);
    for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
    if (random() % 8 != 0) {
      text += '.';
      int zeros = random() % 4 == 0 ? static_cast<int>(random() % 6) : 0;
      int fraction = static_cast<int>(random() % 19);
      text += std::string(static_cast<size_t>(zeros), '0');
      for (int d = 0; d < fraction; ++d) text += static_cast<char>('0' + random() % 10);
    }
    taken += Agrees(text + tails[random() % std::size(tails)] + rest);
  }
  EXPECT_GT(taken, kCases / 2);
}

TEST(JsonNumberTest, DecodedNumbersKeepTheirRules) {
  bool ok = false;
  Value v = ServerJson::Decode("[-0,1e308,2.5e-3,9007199254740993,0.1]", ok);
  ASSERT_TRUE(ok);
  const ValueList& items = v.Items();
  EXPECT_TRUE(std::signbit(items[0].AsDouble()));
  EXPECT_EQ(items[1].AsDouble(), 1e308);
  EXPECT_EQ(items[2].AsDouble(), 2.5e-3);
  EXPECT_EQ(items[3].AsDouble(), 9007199254740992.0);
  EXPECT_EQ(items[4].AsDouble(), 0.1);
  // Forms the one-pass reader declines keep what the full way makes of them.
  struct Case {
    const char* text;
    double value;
  } lenient[] = {{"[01]", 1}, {"[-01.5]", -1.5}, {"[1.]", 1}, {"[1e-400]", 0}, {"[0e999]", 0}, {"[2-]", -2}};
  for (const auto& c : lenient) {
    ok = false;
    Value read = ServerJson::Decode(c.text, ok);
    ASSERT_TRUE(ok) << c.text;
    EXPECT_EQ(read.Items()[0].AsDouble(), c.value) << c.text;
  }
  const char* failing[] = {"[1e309]", "[-1e309]", "[1e]", "[--1]"};
  for (const char* text : failing) {
    ok = true;
    ServerJson::Decode(text, ok);
    EXPECT_FALSE(ok) << text;
  }
}

}  // namespace
}  // namespace jx
