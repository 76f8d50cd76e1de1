/*
 * Checks the conversion between JSON values and property list bytes in both directions: values
 * survive a round trip, the XML form is read, other or cut-off bytes are refused, and nesting
 * beyond a fixed depth is refused by writer and reader alike. A refusal comes back as an empty
 * result, and one for depth also logs a line.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/os/PropertyList.h"
#include "tests/support/LogCapture.h"

namespace {

using Json = nlohmann::json;

TEST(PropertyList, ValuesRoundTrip) {
  // The cases sit at the edges: both ends of the 64-bit range, empty text and containers, and null
  // and binary data, which must come back as their own kinds. 2.5 has an exact binary form, so
  // plain equality holds.
  const Json cases[] = {
      Json("plain"),
      Json("é 漢字 \"quoted\" <xml/>"),
      Json(""),
      Json(0),
      Json(-5),
      Json(std::numeric_limits<std::int64_t>::min()),
      Json(std::numeric_limits<std::int64_t>::max()),
      Json(2.5),
      Json(true),
      Json(false),
      Json(nullptr),
      Json::binary({0, 1, 2, 255}),
      Json::array(),
      Json::object(),
      Json{{"version", "3"}, {"dc", Json::object()}, {"list", {1, "two", nullptr}},
           {"nested", {{"is_open", 1}, {"sandbox", "false"}}}},
  };
  for (const Json& value : cases) {
    const auto back = os::FromPropertyList(os::ToPropertyList(value).value());
    ASSERT_TRUE(back) << value.dump();
    EXPECT_EQ(*back, value) << value.dump();
  }
}

TEST(PropertyList, ReadsTheXmlFormAndRefusesOtherBytes) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\"><array><string>a</string><integer>3</integer></array></plist>\n";
  EXPECT_EQ(os::FromPropertyList(xml), (Json{"a", 3}));
  EXPECT_FALSE(os::FromPropertyList(""));
  EXPECT_FALSE(os::FromPropertyList("{\"json\": true}"));
  std::string truncated = os::ToPropertyList(Json{{"k", "value"}}).value();
  // Half the bytes leave a valid beginning with its end missing, so recognising the start is not
  // enough to accept the input.
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(os::FromPropertyList(truncated));
}

TEST(PropertyList, NestingIsBoundedBothWays) {
  // Builds from the inside out: nested(2) is [["leaf"]], so `levels` counts the arrays and not the
  // leaf.
  auto nested = [](int levels) {
    Json value = "leaf";
    for (int i = 0; i < levels; ++i) {
      Json outer = Json::array();
      outer.push_back(std::move(value));  // an initializer list would copy the whole subtree
      value = std::move(outer);
    }
    return value;
  };
  // The text is put together by hand because the writer would refuse to produce a document this
  // deep.
  auto xml = [](int levels) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < levels; ++i) text += "<array>";
    for (int i = 0; i < levels; ++i) text += "</array>";
    return text + "</plist>\n";
  };
  tc::test::LogCapture log;
  const Json deepest = nested(os::kMaxPropertyListDepth);
  const auto bytes = os::ToPropertyList(deepest);
  ASSERT_TRUE(bytes);
  // A value exactly at the limit must pass both ways without a log line; the limit itself is still
  // allowed.
  EXPECT_EQ(os::FromPropertyList(*bytes), deepest);
  EXPECT_TRUE(os::FromPropertyList(xml(os::kMaxPropertyListDepth)));
  EXPECT_EQ(log.Lines().size(), 0u);

  EXPECT_FALSE(os::ToPropertyList(nested(26000)));
  EXPECT_FALSE(os::ToXmlPropertyList(nested(os::kMaxPropertyListDepth + 1)));
  EXPECT_FALSE(os::FromPropertyList(xml(26000)));
  // Each of the three refusals above logs one line.
  EXPECT_EQ(log.CountContaining("property list refused: nested deeper than 512 levels"), 3);
}

}  // namespace
