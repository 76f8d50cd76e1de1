/*
 * Tests the layer the game calls: JXKuvKitProxy, its C entry points and the application delegate
 * hooks. Most checks read the events back from KuvDcDataQueue, where they stay because no
 * collector is configured. Tests that need the whole start call Start() or the launch hook, which
 * also contact the loopback server; the others just set a key with KeyOnly().
 */
#include <cstdlib>

#include "native/JXKuvKit/JXKuvKitProxy.h"
#include "native/platform/AppDelegateHooks.h"
#include "platform/os/UserDefaults.h"
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"

namespace kuv::test {
namespace {

// An empty list gives a default Dictionary, since back() on an empty vector is undefined.
Dictionary Last(const std::vector<Dictionary>& events) { return events.empty() ? Dictionary() : events.back(); }

class Proxy : public SdkTest {
 protected:
  Proxy() : server(kSecret) { UseServiceHost(server.HostAndPort()); }

  void Start() {
    JXKuvKitProxy::sharedManager().initKuvKit("wicket_pebblequest_prod", "apple", kAppId, kSecret);
  }
  // The queue holds its events as JSON texts, so they are parsed again before fields can be
  // compared.
  std::vector<Dictionary> Queued() {
    std::vector<Dictionary> out;
    for (const auto& text : KuvDcDataQueue::getInstance().entries()) out.push_back(Dictionary::parse(text));
    return out;
  }
  std::vector<std::string> Types() {
    std::vector<std::string> out;
    for (const auto& e : Queued()) out.push_back(e["_ac_type"]);
    return out;
  }
  // Events without a collector (none is configured) stay queued; only the settings are needed.
  void KeyOnly() { KuvDcConfig::getInstance().setM_uniqueKey(std::string("k")); }

  tc::test::GameServiceServer server;
};

TEST_F(Proxy, TheStartQueuesItsEventsInOrderAndOnlyTheFirstRunIsNew) {
  Start();
  auto& proxy = JXKuvKitProxy::sharedManager();
  EXPECT_TRUE(proxy.isInit);
  EXPECT_TRUE(proxy.isNewUser);
  EXPECT_EQ(Types(), (std::vector<std::string>{"11", "1", "2", "5"}));
  const auto first = Queued();
  EXPECT_EQ(first[2]["src"], "home");
  EXPECT_EQ(first[3]["step"], "10");
  EXPECT_EQ(first[3]["is_new"], "1");
  const std::string uid = first[0]["_user_id"];
  // The game user id is the 36-character device id followed by 14 more characters.
  EXPECT_EQ(uid.substr(0, 36), proxy.getUdid());
  EXPECT_EQ(uid.size(), 36u + 14);
  Start();
  EXPECT_EQ(Queued().size(), 4u) << "a second start does nothing";

  // Saves the queue by hand, because Relaunch drops the object and the next run has just the files
  // to read from.
  KuvDcAgent::getInstance().dcAsyncFile();  // the 5-second save
  Relaunch();
  Start();
  const auto second = Queued();
  // Four events from the first run and two new ones: the types 11 and 1 are not sent again for a
  // known user.
  ASSERT_EQ(second.size(), 6u) << "the first run's events are still queued";
  EXPECT_EQ(second[4]["_ac_type"], "2");
  EXPECT_EQ(second[5]["is_new"], "0");
  EXPECT_EQ(second[5]["_user_id"], uid) << "the game user id of the first run";
  EXPECT_FALSE(JXKuvKitProxy::sharedManager().isNewUser);
}

TEST_F(Proxy, LoadingStepsAreSentOncePerChange) {
  KeyOnly();
  // Step 0 sends nothing and the repeated 3 is dropped, which leaves 3, 1, 2, 1. The last 1 counts
  // again because 2 came between. Steps are sent times ten, so 3 becomes "30".
  for (int step : {0, 3, 3, 1, 2, 1}) KuvKitDc5(step);
  const auto q = Queued();
  ASSERT_EQ(q.size(), 4u);
  EXPECT_EQ(q[0]["step"], "30");
  EXPECT_EQ(q[3]["step"], "10");
  // A period beyond the 32-bit range of milliseconds keeps the largest interval.
  JXKuvKitProxy::sharedManager().initTime = JXKuvKitProxy::nowMilliseconds() - 3e9;  // 35 days
  KuvKitDc5(7);
  EXPECT_EQ(Last(Queued())["interval"], "2147483647");
  // Tutorial steps are sent as they are, not times ten.
  KuvKitDcStepOfTutorial(4);
  EXPECT_EQ(Last(Queued())["step"], "4");
  EXPECT_EQ(Last(Queued())["_ac_type"], "15");
}

TEST_F(Proxy, OnlineTimeIsTheTimeSinceThePeriodStarted) {
  KeyOnly();
  auto& proxy = JXKuvKitProxy::sharedManager();
  // A start in the future would give a negative time, so no event may be queued.
  proxy.initTime = JXKuvKitProxy::nowMilliseconds() + 60000;  // not yet: nothing to report
  proxy.kuvWillEnterBackground();
  EXPECT_TRUE(Queued().empty());

  proxy.initTime = JXKuvKitProxy::nowMilliseconds() - 600000;
  proxy.kuvWillEnterBackground();
  proxy.kuvWillEnterForeground();
  // The second period is set to 60 seconds, and the event must say 60 and not 660: periods are not
  // added up. The tolerance of 5 seconds allows for the time the test itself takes.
  proxy.initTime = JXKuvKitProxy::nowMilliseconds() - 60000;
  proxy.kuvWillEnterBackground();
  const auto q = Queued();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0]["_ac_type"], "104");
  EXPECT_NEAR(std::stod(q[0]["cum_time"].get<std::string>()), 600, 5);
  EXPECT_EQ(q[1]["_ac_type"], "2") << "back in the foreground: an active-user event";
  EXPECT_NEAR(std::stod(q[2]["cum_time"].get<std::string>()), 60, 5);
  EXPECT_EQ(q[2]["session"], proxy.session());
  // Two and not three: the call with the future start did not get as far as this log line.
  EXPECT_EQ(log.Count("dc104 begin..."), 2);
}

TEST_F(Proxy, TheCEntryPointsTakeAndGiveCTexts) {
  KeyOnly();
  char* a = KuvKitGetUdid();
  char* b = KuvKitGetUdid();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b) << "a fresh block each time";
  EXPECT_STREQ(a, b);
  EXPECT_EQ(std::strlen(a), 36u);
  // The caller owns the returned text and must release it with free.
  std::free(a);
  std::free(b);

  KuvKitDc101("home", "play", "");
  KuvKitDc101(nullptr, nullptr, nullptr);  // counts as empty texts
  // The fields of the JSON text in the third argument become fields of the event itself; an empty
  // text adds none.
  KuvKitDc101("shop", "buy", R"({"item":"hat"})");
  const auto q = Queued();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0]["category"], "home");
  EXPECT_EQ(q[0]["sub_category"], "play");
  EXPECT_EQ(q[1]["category"], "");
  EXPECT_EQ(q[2]["item"], "hat");
}

TEST_F(Proxy, TheLaunchHookStartsTheSdkFromTheSettings) {
  auto settings = tc::test::TestSandbox::DefaultSettings();
  settings["kuv"] = {{"app_id", kAppId}, {"app_secret", kSecret},
                     {"service_hosts", {{"main_production", server.HostAndPort()}}}};
  sandbox.SetSettings(settings);
  // Starts from a badge other than zero, so that the zero below proves the launch cleared it.
  os::Application::SetIconBadgeNumber(3);
  EXPECT_TRUE(native::UnityAppController::didFinishLaunchingWithOptions());
  EXPECT_EQ(os::Application::IconBadgeNumber(), 0);
  EXPECT_TRUE(JXKuvKitProxy::sharedManager().isInit);
  EXPECT_EQ(KuvMetaHive::getInstance().getKuvAppId(), kAppId);
  // The request goes out in the background, so the test waits for its arrival before reading the
  // list.
  ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10))) << "the configuration is asked for";
  EXPECT_EQ(server.Requests()[0].path, "/rest_v3/app_1234/config");
  native::UnityAppController::applicationDidEnterBackground();
  native::UnityAppController::applicationWillEnterForeground();
  EXPECT_EQ(Types().back(), "2");
}

}  // namespace
}  // namespace kuv::test
