/*
 * Checks what the platform layer reports about the machine: locale and languages from environment
 * variables, screen size from the settings, boot time and time zone from the system, random UUID
 * texts, and whether a host can be reached.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "platform/os/Device.h"
#include "platform/os/Random.h"
#include "platform/os/Reachability.h"
#include "tests/support/TestSandbox.h"

namespace {

// LC_ALL and LC_MESSAGES are cleared because either would outrank LANG under the POSIX rules. "C"
// names no language and falls back to "en" without a country; "pt_BR@x" loses its modifier.
TEST(Device, LocaleComesFromTheEnvironment) {
  struct Case {
    const char* lang;
    const char* language;
    const char* country;
  } cases[] = {{"de_AT.UTF-8", "de", "AT"}, {"fr", "fr", ""}, {"C", "en", ""}, {"pt_BR@x", "pt", "BR"}};
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  for (const auto& c : cases) {
    ::setenv("LANG", c.lang, 1);
    const auto locale = os::Device::CurrentLocale();
    EXPECT_EQ(locale.language, c.language) << c.lang;
    EXPECT_EQ(locale.country, c.country) << c.lang;
  }
  ::setenv("LANGUAGE", "zh_CN:en", 1);
  // The list keeps its order and the underscore becomes a hyphen.
  EXPECT_EQ(os::Device::PreferredLanguages(), (std::vector<std::string>{"zh-CN", "en"}));
}

TEST(Device, ScreenComesFromTheSettingsAndTimesFromTheSystem) {
  tc::test::TestSandbox sandbox(nlohmann::json{
      {"device", {{"screen", {{"width_points", 375}, {"height_points", 667}, {"scale", 3}}}}}});
  const auto screen = os::Device::Screen();
  EXPECT_EQ(screen.widthPoints, 375);
  EXPECT_EQ(screen.heightPoints, 667);
  EXPECT_EQ(screen.scale, 3);
  const std::int64_t boot = os::Device::BootTime();
  // The bound is the start of 2000 in milliseconds since 1970, so a boot time given in seconds
  // would fail here.
  EXPECT_GT(boot, 946684800000LL) << "after 2000";
  EXPECT_EQ(os::Device::KernelTaskStartTime(), boot);
  ::setenv("TZ", "America/St_Johns", 1);  // 3 h 30 min behind GMT, or 2 h 30 in summer
  const int offset = os::Device::TimeZoneOffsetSeconds();
  // West of GMT is negative: 3.5 h is 12600 s and 2.5 h is 9000 s.
  EXPECT_TRUE(offset == -12600 || offset == -9000) << offset;
}

TEST(Random, UuidsAreUpperCaseVersion4) {
  const std::string a = os::NewUuidText(), b = os::NewUuidText();
  ASSERT_EQ(a.size(), 36u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(a[i], '-') << a;
    else
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(a[i])) || (a[i] >= 'A' && a[i] <= 'F')) << a;
  }
  // Index 14 holds the version digit. Index 19 holds the variant, whose top two bits are 10, which
  // leaves 8, 9, A or B.
  EXPECT_EQ(a[14], '4') << a;
  EXPECT_NE(std::string("89AB").find(a[19]), std::string::npos) << a;
  EXPECT_NE(a, b);
}

TEST(Reachability, LoopbackIsReachableAndNoHostIsNot) {
  EXPECT_EQ(os::ReachabilityOfHost("127.0.0.1"), os::NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(os::ReachabilityOfHost("localhost"), os::NetworkStatus::ReachableViaWiFi);
  EXPECT_EQ(os::ReachabilityOfHost(""), os::NetworkStatus::NotReachable);
}

}  // namespace
