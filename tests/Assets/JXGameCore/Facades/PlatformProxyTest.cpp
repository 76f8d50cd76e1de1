/*
 * Drives the static platform calls and checks where each one ends up: a dialog callback, a
 * scheduled notification, an outbox entry or a log line. Dialog answers return as text messages
 * addressed to the proxy's carrier object by name, and are handled in a later frame, which is why
 * tests run Frames between asking and checking. The proxy keeps the dialog callback between calls,
 * so the order of calls matters. The screenshot tests at the end attach a capturer that stands in
 * for the renderer, then count frames up to the share.
 */
#include "Assets/JXGameCore/PlatformProxy.h"

#include <cstdlib>
#include <fstream>

#include "Assets/JXGameCore/IosPlatformProxyPlatform.h"
#include "platform/engine/Application.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/SendMessage.h"
#include "platform/os/Application.h"
#include "platform/os/Image.h"
#include "platform/os/LocalNotifications.h"
#include "tests/Assets/JXGameCore/Facades/FacadeFixture.h"

namespace tc::test {
namespace {

using jx::PlatformProxy;

// Notifications are reached through static calls, so both lists are emptied before each test;
// leftovers would upset the counts.
class PlatformProxyTest : public FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    os::LocalNotifications::CancelAll();
    os::LocalNotifications::ClearDelivered();
  }
  // Chooses the button that the next dialog reports, so it has to come before ShowDialog.
  void Answer(int button) { Settings({{"platform", {{"alert_answer", button}}}}); }
  // Takes the route of a native reply, by object name and method name. The tests run a frame
  // afterwards before they look for its effect.
  static void Reply(const char* text) {
    UnitySendMessage(PlatformProxy::CarrierName().c_str(), PlatformProxy::kCallbackMethod, text);
  }
};

TEST_F(PlatformProxyTest, DialogAnswersReachTheLatestStoredCallback) {
  std::vector<int> first, second;
  Answer(1);
  PlatformProxy::ShowDialog([&](int b) { first.push_back(b); }, "Rate us", "Enjoying it?", "No", "Yes", "Later");
  EXPECT_TRUE(first.empty()) << "the answer comes later, through the engine";
  Frames(1);
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_TRUE(engine::Debug::Contains("dialog : 1"));

  Answer(2);
  PlatformProxy::ShowDialog([&](int b) { second.push_back(b); }, "Again", "", "No", "Yes", "Later");
  Frames(1);
  // The callback stays stored: a later answer reaches it again.
  Reply("dialog,0");
  Frames(1);
  // The second ShowDialog replaced the stored callback, so the first one keeps its single answer
  // while the late reply goes to the second.
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_EQ(second, (std::vector<int>{2, 0}));
}

TEST_F(PlatformProxyTest, RepliesOtherThanADialogAnswerAreOnlyLogged) {
  PlatformProxy* proxy = PlatformProxy::Instance();
  // With no callback stored the answer must still be logged, without calling an empty function.
  proxy->JXPlatformProxyCallback("dialog,1");  // no callback stored yet
  EXPECT_TRUE(engine::Debug::Contains("dialog : 1"));

  std::vector<int> got;
  Answer(0);
  // Stores a callback for the table below, whose replies are then passed straight to the callback
  // method with no frame in between.
  PlatformProxy::ShowDialog([&](int b) { got.push_back(b); }, "t", "m", "c", "", "");
  Frames(1);
  got.clear();
  struct Case {
    const char* reply;
    std::vector<int> calls;
    const char* logged;
  };
  // A reply is split at commas into a kind and a value, and further fields are ignored:
  // "dialog,2,extra" calls back with 2. Only the kind "dialog" with a readable number reaches the
  // callback, and negative numbers count. An empty reply logs an empty kind and value, hence " :
  // ".
  const Case cases[] = {
      {"share,1", {}, "share : 1"},
      {"dialog,2,extra", {2}, "dialog : 2"},
      {"dialog,-1", {-1}, "dialog : -1"},
      {"dialog,abc", {}, "without a button number"},
      {"dialog", {}, "without a button number"},
      {"", {}, " : "},
  };
  for (const Case& c : cases) {
    got.clear();
    engine::Debug::ClearCaptured();
    proxy->JXPlatformProxyCallback(c.reply);
    EXPECT_EQ(got, c.calls) << c.reply;
    EXPECT_TRUE(engine::Debug::Contains(c.logged)) << c.reply;
  }
}

TEST_F(PlatformProxyTest, DailyNotificationIsScheduledOnlyForAnHourStillAhead) {
  const jx::DateTime now = jx::DateTime::UtcNow().ToLocalTime();
  // This hour at minute 0 has always begun; the next one is ahead (unless the day ends first).
  PlatformProxy::ScheduleDailyNotification("Come back", now.Hour(), true);
  EXPECT_TRUE(os::LocalNotifications::Scheduled().empty());
  // Hours run from 0 to 23; one outside that range schedules nothing and is named in the log.
  PlatformProxy::ScheduleDailyNotification("Bad", 24, true);
  PlatformProxy::ScheduleDailyNotification("Bad", -1, true);
  EXPECT_TRUE(os::LocalNotifications::Scheduled().empty());
  EXPECT_TRUE(engine::Debug::Contains("no hour 24"));
  // At 23 the next hour would be 24, which was refused just above, so the rest of the test cannot
  // run.
  if (now.Hour() == 23) GTEST_SKIP() << "no later hour today";

  PlatformProxy::ScheduleDailyNotification("Come back", now.Hour() + 1, true);
  PlatformProxy::ScheduleDailyNotification("Once", now.Hour() + 1, false);
  const auto scheduled = os::LocalNotifications::Scheduled();
  ASSERT_EQ(scheduled.size(), 2u);
  const auto& daily = scheduled[0];
  EXPECT_EQ(daily.alertBody, "Come back");
  EXPECT_EQ(daily.applicationIconBadgeNumber, 1);
  EXPECT_TRUE(daily.hasAction);
  // The repeat fields are filled for the repeating notification only; the one scheduled with false
  // has 0 in both, as checked at the end.
  EXPECT_EQ(daily.repeatCalendar, 2);
  EXPECT_EQ(daily.repeatInterval, 16);
  EXPECT_EQ(daily.soundName, os::LocalNotifications::kDefaultSound);
  ASSERT_TRUE(daily.fireDate);
  // The fire time is turned back into local time, because the hour given to the call is an hour of
  // the local clock: today, on the full hour.
  const std::time_t fire = std::chrono::system_clock::to_time_t(*daily.fireDate);
  std::tm local{};
  localtime_r(&fire, &local);
  EXPECT_EQ(local.tm_hour, now.Hour() + 1);
  EXPECT_EQ(local.tm_min, 0);
  EXPECT_EQ(local.tm_sec, 0);
  EXPECT_EQ(local.tm_mday, now.Day());
  EXPECT_EQ(scheduled[1].repeatInterval, 0);
  EXPECT_EQ(scheduled[1].repeatCalendar, 0);
}

TEST_F(PlatformProxyTest, PastFireDatesScheduleNothingAndClearingEmptiesEverything) {
  const jx::DateTime now = jx::DateTime::UtcNow();
  PlatformProxy::ScheduleNotification("past", now.AddSeconds(-5), false);
  EXPECT_TRUE(os::LocalNotifications::Scheduled().empty());
  PlatformProxy::ScheduleNotification("soon", now.AddSeconds(60), false);
  EXPECT_EQ(os::LocalNotifications::Scheduled().size(), 1u);
  // A badge other than 0 is set first, so the final check shows that clearing resets it.
  os::Application::SetIconBadgeNumber(3);
  PlatformProxy::ClearNotifications();
  EXPECT_TRUE(os::LocalNotifications::Scheduled().empty());
  EXPECT_TRUE(os::LocalNotifications::Delivered().empty());
  EXPECT_EQ(os::Application::IconBadgeNumber(), 0);
}

TEST_F(PlatformProxyTest, SystemLanguageFollowsTheNativeCurrentLanguage) {
  struct Case {
    const char* language;  // LANGUAGE: the preferred languages
    const char* lang;      // LANG: the process locale, what the engine reads
    int expected;
    const char* tag;
  };
  // With LANGUAGE empty the tag comes from LANG. In the last two rows they disagree: a zh-Hant tag
  // gives 41 although the engine's locale is English, while the tag "en" leaves the engine's own
  // answer, 40, in force.
  const Case cases[] = {
      {"", "zh_CN.UTF-8", 40, "zh-Hans-CN"},
      {"", "zh_TW.UTF-8", 41, "zh-Hant-TW"},
      {"", "zh_HK.UTF-8", 41, "zh-Hant-HK"},
      {"", "zh", 6, "zh"},
      {"", "en_US.UTF-8", 10, "en-US"},
      {"", "fr_FR.UTF-8", 14, "fr-FR"},
      {"", "C", 10, "en"},
      // The traditional tag decides, whatever the engine's own language says.
      {"zh_TW:en", "en_US.UTF-8", 41, "zh-Hant-TW"},
      {"en", "zh_CN.UTF-8", 40, "en"},
  };
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  // LC_ALL and LC_MESSAGES outrank LANG in a POSIX locale lookup, so they are unset above to let
  // each row's LANG take effect.
  for (const Case& c : cases) {
    ::setenv("LANGUAGE", c.language, 1);
    ::setenv("LANG", c.lang, 1);
    // Without this a tag logged for an earlier row could satisfy the check.
    engine::Debug::ClearCaptured();
    EXPECT_EQ(PlatformProxy::GetSystemLanguage(), c.expected) << c.language << " " << c.lang;
    EXPECT_TRUE(engine::Debug::Contains(std::string("PlatformProxy current language: ") + c.tag)) << c.lang;
  }
  ::unsetenv("LANGUAGE");
  ::unsetenv("LANG");
}

TEST_F(PlatformProxyTest, ShareAndStorePagesReachTheOutbox) {
  Settings({{"platform", {{"store_link_prefix", "https://store.example/id"}}}});
  PlatformProxy::Share("Climb!", "", "https://example.com/tapclimb");
  PlatformProxy::OpenApp("987654", false);
  // The id is appended to the link prefix, so one that is not a plain number is refused and
  // logged. That leaves two entries: the share and the first store page.
  PlatformProxy::OpenApp("987654&rm -rf ~", true);
  EXPECT_FALSE(PlatformProxy::IsRecordingAvailable());
  const auto entries = os::Outbox::Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(os::Outbox::Read(entries[0])["text"], "Climb!");
  EXPECT_EQ(os::Outbox::Read(entries[1])["url"], "https://store.example/id987654");
  EXPECT_TRUE(log_.Contains("not a numeric application id"));
}

TEST_F(PlatformProxyTest, AfterTheQuitMessageCallsDoNothing) {
  // Once its object is destroyed, the singleton answers null instead of creating a new instance,
  // and the static calls have to cope with that.
  engine::DestroyImmediate(PlatformProxy::Instance()->gameObject());
  ASSERT_EQ(PlatformProxy::Instance(), nullptr);
  engine::Debug::ClearCaptured();
  PlatformProxy::Share("x", "", "https://example.com");
  PlatformProxy::ShowDialog([](int) {}, "t", "m", "c", "o", "");
  Frames(1);
  EXPECT_TRUE(os::Outbox::Entries().empty());
  // With no proxy the language comes directly from the engine, and the line naming the current
  // language is not logged.
  EXPECT_EQ(PlatformProxy::GetSystemLanguage(), static_cast<int>(engine::Application::systemLanguage()));
  EXPECT_FALSE(engine::Debug::Contains("current language"));
}

}  // namespace
}  // namespace tc::test

namespace tc::test {
namespace {

// Draws a frame as a 30 x 20 picture, remembering where it was asked to write it.
struct PictureCapturer : engine::ScreenCapturer {
  // Stays empty until a capture is asked for, which is how the test sees that the call itself
  // takes no picture.
  std::vector<std::filesystem::path> paths;
  bool Capture(const std::filesystem::path& path) override {
    paths.push_back(path);
    // A real PNG is written because the share reads the file back later. Its width of 30 tells it
    // apart from the bundle picture, which is 600 wide.
    std::ofstream(path, std::ios::binary) << os::Image(30, 20).EncodePng();
    return true;
  }
};

TEST_F(PlatformProxyTest, AScreenshotIsCapturedAtTheFramesEndAndSharedOneSecondLater) {
  PictureCapturer capturer;
  engine::ScreenCapture::Attach(&capturer);
  PlatformProxy::ShareScreenshot("My climb", "https://example.com/t");
  EXPECT_TRUE(capturer.paths.empty());
  Frames(1, 0.1f);
  ASSERT_EQ(capturer.paths.size(), 1u);
  EXPECT_EQ(capturer.paths[0], dataDir_ / PlatformProxy::kScreenshotFile);
  // With the frame before, 0.9 s have passed since the call, still under the one-second delay. Two
  // more frames bring it to 1.1 s.
  Frames(8, 0.1f);
  EXPECT_TRUE(os::Outbox::Entries().empty());
  Frames(2, 0.1f);
  engine::ScreenCapture::Detach(&capturer);
  const auto entries = os::Outbox::Entries();
  ASSERT_EQ(entries.size(), 1u);
  const auto entry = os::Outbox::Read(entries[0]);
  EXPECT_EQ(entry["text"], "My climb");
  const auto shared = os::Image::FromFile(entries[0] / "image.png");
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->width(), 30);
}

TEST_F(PlatformProxyTest, WithoutACapturerTheShareFallsBackToTheBundlePicture) {
  PlatformProxy::ShareScreenshot("My climb", "https://example.com/t");
  // 1.2 s is enough for the delay to end, so the share goes out even though no picture was
  // captured.
  Frames(12, 0.1f);
  EXPECT_TRUE(engine::Debug::Contains("nothing draws frames here"));
  const auto entries = os::Outbox::Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(os::Image::FromFile(entries[0] / "image.png")->width(), 600);
}

}  // namespace
}  // namespace tc::test
