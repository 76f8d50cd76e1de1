#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/JsonCodec.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"
#include "Hex.h"

namespace jx {
namespace {

TEST(ServerJsonTest, DecodesAndEncodesBackWithoutWhiteSpace) {
  const std::string text = R"([1,"a",true,null,{"k":[]}])";
  bool ok = false;
  Value v = ServerJson::Decode(" [ 1 , \"a\" , true , null , { \"k\" : [ ] } ] ", ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(v.GetKind(), Value::Kind::List);
  const ValueList& items = v.Items();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0], Value(1.0));
  EXPECT_EQ(items[1], Value("a"));
  EXPECT_EQ(items[2], Value(true));
  EXPECT_TRUE(items[3].IsNull());
  ASSERT_EQ(items[4].GetKind(), Value::Kind::Map);
  EXPECT_EQ(items[4].Entries().Get("k").GetKind(), Value::Kind::List);
  EXPECT_EQ(ServerJson::Encode(v), text);
}

TEST(ServerJsonTest, LenientAndFailingTexts) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {R"({"a":1 "b":2})", true},     // no comma between members
      {R"({,"a":1,,"b":2,})", true},  // commas before, between and after
      {R"([1 2,,3,])", true},
      {"true1", true},                // a keyword is a prefix
      {R"({"a" 1})", false},          // no colon
      {"]", false},
      {"", false},
      {R"({"a":1)", false},
      {R"(["abc)", false},
      {R"(["\u12")", false},
      {R"(["\uzzzz"])", false},
      {"[1-]", true},                 // a trailing sign is allowed
      {"[--1]", false},
      {"[1e400]", false},             // beyond the double range
      {"[.5]", false},                // a number starts with a digit or a minus sign
      {"[-inf]", false},
      {"[-nan]", false},
      {"[1.5e+3,-0.25E-2]", true},
  };
  for (const auto& c : cases) {
    bool ok = true;
    ServerJson::Decode(c.text, ok);
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  bool ok = true;
  EXPECT_EQ(ServerJson::Decode("[1-]", ok).Items()[0], Value(-1.0));
  // A repeated name keeps the last value in the first one's place.
  Value m = ServerJson::Decode(R"({"a":1,"b":2,"a":3})");
  EXPECT_EQ(m.Entries().At(0).first, "a");
  EXPECT_EQ(m.Entries().Get("a"), Value(3.0));
  // Whatever token stands where the opening quote of a name belongs is taken as one.
  EXPECT_EQ(ServerJson::Decode(R"({1ab":1})").Entries().At(0).first, "ab");
  EXPECT_TRUE(ServerJson::Decode(R"({xab":1})").IsNull());
  // A top-level string with a bad escape gives the empty text, flagged as a failure.
  ok = true;
  EXPECT_EQ(ServerJson::Decode(R"("ab\uxyzw")", ok), Value(""));
  EXPECT_FALSE(ok);
}

TEST(ServerJsonTest, StringEscapes) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {R"("a\xb")", "ab"},                      // an unknown escape is dropped
      {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
      {R"("\u00e9\u20AC")", "\xC3\xA9\xE2\x82\xAC"},
      {R"("\ud834\udd1e")", "\xF0\x9D\x84\x9E"},  // a pair of escapes is one character
      {R"("\ud834x")", "\xEF\xBF\xBDx"},          // a lone surrogate is U+FFFD
      {R"("\udd1e\ud834")", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {R"("\u 41 ")", "A"},                        // white space around the hex digits
      {"\"a\xFF\"", "a\xEF\xBF\xBD"},             // invalid UTF-8 is replaced
  };
  for (const auto& c : cases) {
    bool ok = false;
    Value v = ServerJson::Decode(c.json, ok);
    EXPECT_TRUE(ok) << c.json;
    EXPECT_EQ(v, Value(c.text)) << c.json;
  }
}

TEST(ServerJsonTest, WritesTextsAndNumbersInItsFormat) {
  struct Case {
    Value value;
    const char* json;
  } cases[] = {
      {Value("\t\"\xC3\xA9/"), R"("\t\"\u00e9/")"},
      {Value("\x01\x7F"), R"("\u0001\u007f")"},
      {Value("\xF0\x9D\x84\x9E"), R"("\ud834\udd1e")"},
      {Value(0.1), "0.1"},
      {Value(1e20), "1E+20"},
      {Value(1e15), "1E+15"},
      {Value(123456789012345.0), "123456789012345"},
      {Value(0.00001), "1E-05"},
      {Value(0.0001), "0.0001"},
      {Value(-1.5), "-1.5"},
      {Value(1.0 / 3), "0.333333333333333"},
      {Value(0.1f), "0.100000001490116"},  // a single widens to a double first
      {Value(536870911u), "536870911"},
      {Value(int16_t{-7}), "-7"},
      {Value::MakeBytes({1, 2}), "[1,2]"},
  };
  for (const auto& c : cases) EXPECT_EQ(ServerJson::Encode(c.value), c.json) << c.json;
}

TEST(ServerJsonTest, NumbersNearTheEndOfTheRangeReadBack) {
  // Their 15-digit forms round beyond the largest double; they are written with the digits that
  // read back instead.
  const double max = std::numeric_limits<double>::max();
  EXPECT_EQ(ServerJson::Encode(Value(max)), "1.7976931348623157E+308");
  EXPECT_EQ(ServerJson::Encode(Value(-max)), "-1.7976931348623157E+308");
  EXPECT_EQ(ServerJson::Encode(Value(1.7976931348623e308)), "1.7976931348623E+308");
  for (double v : {max, -max, std::nextafter(max, 0.0), 1.7976931348623e308}) {
    const std::string text = ServerJson::Encode(Value(v)).value_or("");
    bool ok = false;
    EXPECT_EQ(ServerJson::Decode(text, ok), Value(v)) << text;
    EXPECT_TRUE(ok) << text;
    EXPECT_EQ(JsonCodec::Decode(text), Value(v)) << text;
  }
}

TEST(ServerJsonTest, NumbersUseAFullStopWhateverTheLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    std::setlocale(LC_ALL, saved.c_str());
    GTEST_SKIP() << "no locale with a decimal comma is installed";
  }
  EXPECT_EQ(ServerJson::Encode(Value(1.5)), "1.5");
  EXPECT_EQ(ServerJson::Decode("2.25"), Value(2.25));
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(ServerJsonTest, WritesAmfValues) {
  // An AMF3 reply as the server channel turns it into text: the class name and the named part of
  // an array are not written.
  std::vector<uint8_t> bytes = test::FromHex("0a0b0343036104ffffffff03620905036e0401010403040601");
  Value v = Amf3::Deserialize(bytes);
  EXPECT_EQ(ServerJson::Encode(v), R"({"a":536870911,"b":[3,6]})");
}

TEST(ServerJsonTest, WhatCannotBeWritten) {
  EXPECT_THROW(ServerJson::Encode(Value(u'x')), CodecError);  // a character has no numeric conversion
  Value self = Value::MakeList();
  self.Items().push_back(self);
  EXPECT_EQ(ServerJson::Encode(self), std::nullopt);
  self.Items().clear();
}

TEST(ServerJsonTest, DeepNestingFailsCleanly) {
  std::string deep(100000, '[');
  bool ok = true;
  EXPECT_TRUE(ServerJson::Decode(deep, ok).IsNull());
  EXPECT_FALSE(ok);
  std::string fine = std::string(500, '[') + std::string(500, ']');
  ServerJson::Decode(fine, ok);
  EXPECT_TRUE(ok);
}

// Text outside ASCII is copied in runs up to the next quote or backslash: a run longer than the
// scanner's 16-byte step, invalid bytes inside a run and at its edges, a character cut off by the
// closing quote, and escapes right after such text.
TEST(ServerJsonTest, RawTextOutsideAscii) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {"\"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88\"",
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88"},
      {"\"\xC3\xA9\xFF\xC3\xA9\"", "\xC3\xA9\xEF\xBF\xBD\xC3\xA9"},
      {"\"\xC3\xA9\xE2\x82\"", "\xC3\xA9\xEF\xBF\xBD"},  // a character cut off by the quote
      {"\"\xC3\\n\xC3\xA9\\u0041\"", "\xEF\xBF\xBD\n\xC3\xA9" "A"},
      {"\"a\xC3\xA9\\\"b\"", "a\xC3\xA9\"b"},
  };
  for (const auto& c : cases) {
    bool ok = false;
    Value v = ServerJson::Decode(c.json, ok);
    EXPECT_TRUE(ok) << c.json;
    EXPECT_EQ(v, Value(c.text)) << c.json;
  }
}

// Small and big objects (the big ones indexed from the start) treat a repeated name alike.
TEST(ServerJsonTest, RepeatedNameInSmallAndBigObjects) {
  for (int members : {3, 31, 32, 40, 300}) {
    std::string json = "{";
    for (int i = 0; i < members; ++i) json += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    json += "\"m1\":-1}";
    Value m = ServerJson::Decode(json);
    ASSERT_EQ(m.Entries().Count(), static_cast<size_t>(members)) << members;
    EXPECT_EQ(m.Entries().At(1).first, "m1");
    EXPECT_EQ(m.Entries().At(1).second, Value(-1.0)) << members;
    EXPECT_EQ(m.Entries().Get("m" + std::to_string(members - 1)), Value(members - 1.0)) << members;
  }
}

// Every member of an object of any size is found by its name, distinct names or not.
TEST(ServerJsonTest, EveryMemberIsFoundWhateverTheSize) {
  for (int members = 1; members <= 70; ++members) {
    std::string json = "{";
    for (int i = 0; i < members; ++i) json += "\"m" + std::to_string(i) + "\":[" + std::to_string(i) + "],";
    json += "}";
    Value m = ServerJson::Decode(json);
    ASSERT_EQ(m.Entries().Count(), static_cast<size_t>(members));
    for (int i = 0; i < members; ++i) {
      const Value* v = m.Entries().Find("m" + std::to_string(i));
      ASSERT_NE(v, nullptr) << i << " of " << members;
      EXPECT_EQ(v->Items().at(0), Value(static_cast<double>(i)));
    }
  }
}

// Names spelled with escapes or outside ASCII, in objects nested in each other, are the same
// names as their plain spellings.
TEST(ServerJsonTest, NamesWithEscapesInNestedObjects) {
  bool ok = false;
  Value v = ServerJson::Decode(
      "{\"a\\u0062\":{\"\\u00e9\":[{\"x\\ny\":1}],\"\xC3\xA9\":2},\"ab\":3,\"k\xFF\":4}", ok);
  ASSERT_TRUE(ok);
  const ValueMap& top = v.Entries();
  ASSERT_EQ(top.Count(), 2u);
  EXPECT_EQ(top.At(0).first, "ab");
  EXPECT_EQ(top.At(0).second, Value(3.0));  // the later plain spelling replaced the escaped one
  EXPECT_EQ(top.At(1).first, "k\xEF\xBF\xBD");
  ok = false;
  Value inner = ServerJson::Decode("{\"\\u00e9\":[{\"x\\ny\":1}],\"\xC3\xA9\":2}", ok);
  ASSERT_TRUE(ok);
  ASSERT_EQ(inner.Entries().Count(), 1u);
  EXPECT_EQ(inner.Entries().At(0).first, "\xC3\xA9");
  EXPECT_EQ(inner.Entries().At(0).second, Value(2.0));
  ok = false;
  Value list = ServerJson::Decode("[{\"x\\ny\":{\"\\t\":1,\"p\":2}}]", ok);
  ASSERT_TRUE(ok);
  const Value& outer = list.Items().at(0).Entries().Get("x\ny");
  EXPECT_EQ(outer.Entries().Get("\t"), Value(1.0));
  EXPECT_EQ(outer.Entries().Get("p"), Value(2.0));
}

// A decode that fails midway leaves nothing behind for the next one.
TEST(ServerJsonTest, FailedDecodeLeavesNothingBehind) {
  for (const char* broken : {"[1,2,[3,", R"({"a":{"b":[1,{"c":)", R"([{"x\n":1},{"y":[2)", "[1,2,3:"}) {
    bool ok = true;
    EXPECT_TRUE(ServerJson::Decode(broken, ok).IsNull()) << broken;
    EXPECT_FALSE(ok) << broken;
    ok = false;
    Value v = ServerJson::Decode(R"([4,{"k":[5]}])", ok);
    ASSERT_TRUE(ok) << broken;
    EXPECT_EQ(ServerJson::Encode(v), R"([4,{"k":[5]}])") << broken;
  }
}

}  // namespace
}  // namespace jx
