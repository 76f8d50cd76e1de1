#include <gtest/gtest.h>

#include <limits>

#include "platform/os/PropertyList.h"

namespace {

using Json = nlohmann::json;

TEST(PropertyList, ValuesRoundTrip) {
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
    const auto back = os::FromPropertyList(os::ToPropertyList(value));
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
  std::string truncated = os::ToPropertyList(Json{{"k", "value"}});
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(os::FromPropertyList(truncated));
}

}  // namespace
