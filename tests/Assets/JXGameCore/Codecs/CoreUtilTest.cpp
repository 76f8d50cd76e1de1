/*
 * Checks CoreUtil's conversions between Unix time, DateTime and text, along with its duration,
 * value and text-width helpers. The fixture pins the process time zone before a test and puts the
 * old setting back afterwards, so the expected local times don't depend on the machine. Tests that
 * need no fixed zone run without the fixture, and text width is measured against a fake font.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/CoreUtil.h"
#include "platform/engine/Debug.h"

namespace jx {
namespace {

// Central European time: +1 in winter (and in 1970), +2 in summer.
class CoreUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    // Copied into a string because a later setenv may invalidate the pointer from getenv; an empty
    // optional means TZ was not set.
    saved_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    // POSIX counts offsets westward, so CET-1 is one hour ahead of UTC. The rules run summer time
    // from the last Sunday of March to the last Sunday of October.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> saved_;
};

constexpr int64_t kSummerNoonUtc = 1625140800;  // 2021-07-01 12:00:00 UTC

TEST_F(CoreUtilTest, LocalTimesUseTheOffsetInForceAtThatInstant) {
  EXPECT_EQ(CoreUtil::FormatTimestamp(0), "1970-01-01 01:00:00");
  EXPECT_EQ(CoreUtil::FormatTimestamp(kSummerNoonUtc), "2021-07-01 14:00:00");

  engine::Debug::SetEcho(false);
  engine::Debug::ClearCaptured();
  // The extra 0.0004 s is 4000 ticks, which must be rounded away for the remainder below to be 0.
  DateTime local = CoreUtil::FromUnixSeconds(kSummerNoonUtc + 0.0004);
  EXPECT_TRUE(engine::Debug::Contains("1970-01-01 01:00:00"));  // the local epoch is logged first
  engine::Debug::SetEcho(true);
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.ToString(), "2021-07-01 14:00:00");
  EXPECT_EQ(local.Ticks() % DateTime::kTicksPerSecond, 0);  // rounded to whole milliseconds

  EXPECT_EQ(CoreUtil::ToUnixSeconds(local), kSummerNoonUtc);
  EXPECT_EQ(CoreUtil::ToUnixSeconds(DateTime::FromParts(2021, 7, 1, 12, 0, 0, DateTimeKind::Utc)), kSummerNoonUtc);
  EXPECT_EQ(CoreUtil::ToUnixSeconds(DateTime::FromParts(2021, 1, 1, 1, 0, 0, DateTimeKind::Local)), 1609459200);
}

TEST_F(CoreUtilTest, KindOnlyConversions) {
  DateTime local = DateTime::FromParts(1970, 1, 2, 0, 0, 0, DateTimeKind::Local);
  // The clock reading is counted as it stands; taking off the zone's hour would give 82800.
  EXPECT_EQ(CoreUtil::ToUnixTimestamp(local), 86400);
  DateTime back = CoreUtil::FromUnixSecondsAs(local, 86400);
  EXPECT_EQ(back.Kind(), DateTimeKind::Local);
  EXPECT_EQ(back, local);
  EXPECT_EQ(CoreUtil::ToUnixTimestamp(DateTime(DateTime::kUnixEpochTicks + 15'000'000, DateTimeKind::Utc)), 2);
  EXPECT_THROW(CoreUtil::FromUnixSecondsAs(local, INT64_MAX / 2), CodecError);
  EXPECT_THROW(CoreUtil::FormatTimestamp(INT64_MAX), CodecError);
}

TEST(CoreUtilPlainTest, DurationsAndNow) {
  EXPECT_EQ(CoreUtil::FormatDuration(3725), "01:02:05");
  EXPECT_EQ(CoreUtil::FormatDuration(0), "00:00:00");
  EXPECT_EQ(CoreUtil::FormatDuration(360000), "100:00:00");
  // -3725 splits into -1 h, -2 min and -5 s, and each part keeps its own sign.
  EXPECT_EQ(CoreUtil::FormatDuration(-3725), "-01:-02:-05");
  int64_t before = std::time(nullptr);
  int64_t now = CoreUtil::UnixTimeNow(true);
  int64_t after = std::time(nullptr);
  EXPECT_GE(now, before);
  EXPECT_LE(now, after + 1);
  EXPECT_GE(CoreUtil::UnixTimeNow(false), before * 1000);
  EXPECT_EQ(CoreUtil::ToInt(Value("12")), 12);
  EXPECT_EQ(CoreUtil::ToText(Value()), "");
  EXPECT_FALSE(CoreUtil::ToBool(Value()));
  EXPECT_EQ(CoreUtil::ToLong(Value(2.5)), 2);
}

struct FakeFont {
  struct CharacterInfo {
    int advance = 0;
  };
  std::map<uint32_t, int> advances{{'a', 10}, {'b', 12}, {0x00E9, 11}};
  std::string requested;
  int requestedStyle = -1;
  void RequestCharactersInTexture(std::string_view text, int, int style) {
    requested = text;
    requestedStyle = style;
  }
  bool GetCharacterInfo(uint32_t ch, CharacterInfo& info, int size, int style) {
    auto it = advances.find(ch);
    // Advances exist for style 0 only, so a lookup in the requested style would add nothing to the
    // width.
    if (it == advances.end() || style != 0) return false;
    info.advance = it->second * size / 10;
    return true;
  }
};

TEST(CoreUtilPlainTest, TextWidthSumsAdvancesAtTheSizeInTheNormalStyle) {
  FakeFont font;
  // Advances scale from size 10, so é gives 11 * 20 / 10 = 22; '?' has no entry and adds 0.
  EXPECT_EQ(CoreUtil::TextWidth(font, 20, 1, "ab\xC3\xA9?"), 20.0f + 24.0f + 22.0f);
  EXPECT_EQ(font.requested, "ab\xC3\xA9?");
  EXPECT_EQ(font.requestedStyle, 1);
}

}  // namespace
}  // namespace jx
