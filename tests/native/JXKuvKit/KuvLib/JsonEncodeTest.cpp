/*
 * Holds the project's own JSON encoder to the output of the nlohmann library, byte for byte.
 * LibraryText gives the reference text, and the cases cover escapes, control characters, broken
 * UTF-8, numbers and nesting. The merged encoding is checked against a dictionary into which the
 * same texts were really written. The last test covers the decoder's refusals.
 */
#include <gtest/gtest.h>

#include "native/JXKuvKit/KuvLib/JsonOperation.h"

namespace kuv::test {
namespace {

// An indent of -1 gives one compact line, and false keeps non-ASCII characters as they are. With
// the replace handler, broken UTF-8 becomes U+FFFD instead of raising an exception.
std::string LibraryText(const Dictionary& d) {
  return d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The encoder writes plain texts itself; what it writes must be the library's bytes exactly.
TEST(JsonEncode, GivesTheLibrarysBytesForEveryKindOfValue) {
  // 0xC3 opens a two-byte character that never gets its second byte, and 0xFF is never valid in
  // UTF-8. The string is used both as a value and as a key.
  const std::string invalidUtf8 = std::string("ab\xC3", 3) + "\xFF" + "z";
  const Dictionary cases[] = {
      Dictionary::object(),
      {{"udid", "6F9619FF-8B86-D011-B42D-00C04FC964FF"}, {"time", "20261219174200"}, {"empty", ""}},
      {{"quote", "say \"hi\""}, {"back", "a\\b"}, {"slash", "a/b"}, {"del", "x\x7Fy"}},
      {{"controls", "\b\f\n\r\t\x01\x1F"}, {"tab\tkey", "v"}, {"key\"q", "v"}},
      {{"utf8", "héllo 世界 😀"}, {"ключ", "значение"}, {"bad", invalidUtf8}, {invalidUtf8, "key"}},
      {{"n", 1}, {"neg", -7}, {"u", 18446744073709551615ull}, {"f", 0.1}, {"t", true}, {"null", nullptr}},
      {{"nested", {{"a", {1, "two", {{"b", "c\n"}}}}}}, {"arr", Dictionary::array()}, {"obj", Dictionary::object()}},
  };
  for (const Dictionary& d : cases) EXPECT_EQ(JsonOperation::jsonEncode(d), LibraryText(d)) << LibraryText(d);
  // Values that are not objects are left to the library.
  for (const Dictionary& d : {Dictionary("text"), Dictionary{1, 2}, Dictionary(nullptr)})
    EXPECT_EQ(JsonOperation::jsonEncode(d), LibraryText(d));
}

// Writing the texts into the dictionary and encoding it is what the merged encoding must equal.
TEST(JsonEncode, TextsWrittenOverADictionaryGiveTheTextOfTheWrittenDictionary) {
  using Fields = std::vector<JsonOperation::TextField>;
  // The keys are picked for their place in byte order: "Z" comes before the lower-case letters and
  // "é" after "zzz".
  const Dictionary own = {{"a", "first"}, {"time", "1999"}, {"n", 3}, {"sub", {{"x", 1}}},
                          {"udid", "from status"}, {"zzz", "last"}, {"Z", "upper"}, {"é", "accent"},
                          {"platform", {1, 2}}};
  // The texts land before, between and after the dictionary's own keys, replace a nested array
  // (platform), or repeat a key.
  const std::pair<Dictionary, Fields> cases[] = {
      {own, {{"time", "20261219174200"}, {"udid", "ID"}, {"_ac_type", "101"}, {"platform", "apple"}}},
      {own, {{"0", "before all"}, {"zzzz", "after all"}, {"m", "between"}, {"é", "wins \"quoted\""}}},
      {own, {{"dup", "one"}, {"a", "x"}, {"dup", "two"}, {"a", "y"}}},
      {own, {}},
      {Dictionary::object(), {{"b", "2"}, {"a", "1\n"}, {"", "empty key"}}},
      {Dictionary::object(), {}},
  };
  for (const auto& [dictionary, texts] : cases) {
    Dictionary written = dictionary;
    // Later entries overwrite earlier ones, so "a" ends as "y" and "dup" as "two"; the merged
    // encoding must let the last one win too.
    for (const auto& [key, text] : texts) written[std::string(key)] = text;
    Fields fields = texts;
    EXPECT_EQ(JsonOperation::jsonEncodeWith(dictionary, fields), LibraryText(written)) << LibraryText(written);
  }
}

TEST(JsonEncode, DecodingRefusesBlankTextsAndKeepsObjects) {
  for (const char* blank : {"", " ", " \t\r\n"}) EXPECT_FALSE(JsonOperation::jsonDecode(blank)) << blank;
  EXPECT_EQ(JsonOperation::jsonDecode(" {\"a\":\"b\"} "), (Dictionary{{"a", "b"}}));
  EXPECT_FALSE(JsonOperation::jsonDecode("\f{}")) << "form feed is no JSON white space";
}

}  // namespace
}  // namespace kuv::test
