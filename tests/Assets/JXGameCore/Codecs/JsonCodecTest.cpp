/*
 * Checks how JsonCodec reads text into hash tables and array lists, how it reports failures, and
 * which values it writes. Failures show in three ways: a null value, the error state kept from the
 * last decode, or a CodecError for a bad number. That state is shared by all calls, so each test
 * reads it before decoding again.
 */
#include <gtest/gtest.h>

#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/JsonCodec.h"

namespace jx {
namespace {

TEST(JsonCodecTest, DecodesIntoHashTablesAndArrayLists) {
  Value v = JsonCodec::Decode(R"({"a":[1,"x",false],"b":null})");
  ASSERT_TRUE(JsonCodec::LastDecodeSuccessful());
  ASSERT_EQ(v.GetKind(), Value::Kind::HashTable);
  EXPECT_EQ(v.Entries().Get("a").GetKind(), Value::Kind::ArrayList);
  EXPECT_EQ(JsonCodec::GetLastErrorSnippet(), "");
  // Asking for one container kind when the text holds the other gives null, not an empty
  // container.
  EXPECT_TRUE(JsonCodec::DecodeArray("{}").IsNull());
  EXPECT_EQ(JsonCodec::DecodeArray("[]").GetKind(), Value::Kind::ArrayList);
  EXPECT_TRUE(JsonCodec::DecodeObject("[]").IsNull());
}

TEST(JsonCodecTest, NestedFailuresReadAsNull) {
  // The missing colon makes the inner object null and also ends the outer one early, so "c" is
  // lost although the decode still counts as successful.
  Value v = JsonCodec::Decode(R"({"a":{"b" 1},"c":2})");
  EXPECT_TRUE(JsonCodec::LastDecodeSuccessful());
  ASSERT_EQ(v.GetKind(), Value::Kind::HashTable);
  EXPECT_TRUE(v.Entries().Get("a").IsNull());
  EXPECT_FALSE(v.Entries().Contains("c"));
  // A null result with the success flag still set: the flag alone doesn't tell a caller that the
  // text was well formed.
  EXPECT_TRUE(JsonCodec::Decode("{ rubbish").IsNull());
  EXPECT_TRUE(JsonCodec::LastDecodeSuccessful());
  // Unterminated strings and short \u escapes are null.
  EXPECT_TRUE(JsonCodec::Decode(R"("abc)").IsNull());
  EXPECT_TRUE(JsonCodec::Decode(R"("\u12)").IsNull());
  // A \u escape is kept as written.
  EXPECT_EQ(JsonCodec::Decode(R"("\u00e9")"), Value("\\u00e9"));
}

TEST(JsonCodecTest, ErrorIndexAndSnippet) {
  std::string thirty = "]123456789012345678901234567890";
  thirty.resize(30);
  EXPECT_TRUE(JsonCodec::Decode(thirty).IsNull());
  EXPECT_FALSE(JsonCodec::LastDecodeSuccessful());
  EXPECT_EQ(JsonCodec::GetLastErrorIndex(), 0);
  // The error is at index 0 and the snippet stops after 16 characters; the shorter text below
  // comes back whole.
  EXPECT_EQ(JsonCodec::GetLastErrorSnippet(), thirty.substr(0, 16));
  JsonCodec::Decode("]123456789");
  EXPECT_EQ(JsonCodec::GetLastErrorSnippet(), "]123456789");
  JsonCodec::Decode("[1]");
  // A successful decode clears the index left by the failure before it.
  EXPECT_EQ(JsonCodec::GetLastErrorIndex(), -1);
  // Nesting beyond the limit fails the decode instead of the stack.
  JsonCodec::Decode(std::string(100000, '['));
  EXPECT_EQ(JsonCodec::GetLastErrorIndex(), 0);
}

TEST(JsonCodecTest, NumbersThatDoNotParseRaise) {
  for (const char* text : {"[1-]", "[-]", "[1e]", "[1.2.3]", "[-inf]"}) {
    try {
      JsonCodec::Decode(text);
      // Reached only when Decode returns without throwing, which would otherwise let the case pass
      // unnoticed.
      ADD_FAILURE() << text;
    } catch (const CodecError& e) {
      EXPECT_EQ(e.GetKind(), CodecError::Kind::Format) << text;
    }
  }
  try {
    JsonCodec::Decode("[1e400]");
    ADD_FAILURE() << "no overflow";
  } catch (const CodecError& e) {
    // 1e400 is well formed but too large for a double, so it has a different kind from the
    // malformed numbers above.
    EXPECT_EQ(e.GetKind(), CodecError::Kind::Overflow);
  }
}

TEST(JsonCodecTest, WritesItsOwnKindsOnly) {
  Value table = Value::MakeHashTable();
  table.Entries().Set("n", Value(2.5));
  table.Entries().Set("c", Value(u'q'));
  table.Entries().Set("a", Value::MakeArray({Value(1), Value()}));
  TextMap texts;
  texts.Set("k", "v");
  table.Entries().Set("t", Value::MakeTextMap(texts));
  EXPECT_EQ(JsonCodec::Encode(table), R"({"n":2.5,"c":"q","a":[1,null],"t":{"k":"v"}})");
  EXPECT_EQ(JsonCodec::Encode(Value::MakeList()), std::nullopt);
  EXPECT_EQ(JsonCodec::Encode(Value::MakeMap()), std::nullopt);
  EXPECT_EQ(JsonCodec::Encode(Value::MakeObject()), std::nullopt);
  Value nested = Value::MakeArrayList({Value(1), Value::MakeObject()});
  // One item that can't be written fails the whole list, although the 1 before it could be.
  EXPECT_EQ(JsonCodec::Encode(nested), std::nullopt);

  std::string builder = "x";
  EXPECT_FALSE(JsonCodec::WriteObjectOrArray(Value(), builder));
  EXPECT_FALSE(JsonCodec::WriteObjectOrArray(nested, builder));
  // Both failed calls leave the builder as it was, with no partial "[1," behind; a successful call
  // appends to the existing text.
  EXPECT_EQ(builder, "x");
  EXPECT_TRUE(JsonCodec::WriteObjectOrArray(Value::MakeArrayList({Value(true)}), builder));
  EXPECT_EQ(builder, "x[true]");
}

}  // namespace
}  // namespace jx
