/*
 * Pins what the list and dictionary parsers accept, and which malformed text raises CodecError
 * instead of giving a partial result.
 */
#include <gtest/gtest.h>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/TextParse.h"

namespace jx {
namespace {

TEST(TextParseTest, Lists) {
  EXPECT_EQ(TextParse::ParseList<int32_t>("1, 2,3"), (std::vector<int32_t>{1, 2, 3}));
  // An empty field is a valid string but not a valid number, so the same double comma throws for
  // int32_t below.
  EXPECT_EQ(TextParse::ParseList<std::string>("a,,b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(TextParse::ParseList<double>("0.5,1e3"), (std::vector<double>{0.5, 1000}));
  EXPECT_EQ(TextParse::ParseList<bool>("true,False"), (std::vector<bool>{true, false}));
  EXPECT_TRUE(TextParse::ParseList<int32_t>("").empty());
  EXPECT_THROW(TextParse::ParseList<int32_t>("1,,2"), CodecError);
  EXPECT_THROW(TextParse::ParseList<int32_t>("1,x"), CodecError);
  // The largest float is about 3.4e38, so 1e39 must throw rather than turn into infinity.
  EXPECT_THROW(TextParse::ParseList<float>("1e39"), CodecError);
}

TEST(TextParseTest, Dictionaries) {
  // A third field is dropped: "b:2:9" maps b to 2.
  auto d = TextParse::ParseDictionary<std::string, int32_t>("a:1, b:2:9");
  EXPECT_EQ(d, (std::map<std::string, int32_t>{{"a", 1}, {"b", 2}}));
  EXPECT_TRUE((TextParse::ParseDictionary<int32_t, int32_t>("1:")).empty());  // shorter than 3
  // In order: a pair without a colon, a repeated key, a value that is no number, and a trailing
  // comma.
  const char* failing[] = {"a:1,b", "a:1,a:2", "a:x", "a:1,"};
  for (const char* text : failing) {
    EXPECT_THROW((TextParse::ParseDictionary<std::string, int32_t>(text)), CodecError) << text;
  }
}

}  // namespace
}  // namespace jx
