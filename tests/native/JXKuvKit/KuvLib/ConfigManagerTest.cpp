/*
 * Runs the SDK's configuration start against a local GameServiceServer and checks the request it
 * sends, what it applies, what it caches on disk and what it reports to its modules. A test
 * scripts the server, calls StartSdk and pumps the main queue until reports or a log line arrive,
 * then reads KuvConfigManager, the log and the two cache files. Tests about a later start first go
 * through LaunchWithGoodReply and then call Relaunch, so kConfig and version 7 are the state their
 * checks compare with. The server has to be scripted before StartSdk, because the request goes out
 * during the start.
 */
#include <fstream>

#include "native/JXKuvKit/KuvLib/KuvSecretUtils.h"
#include "platform/os/DataFolder.h"
#include "platform/os/PropertyList.h"
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"

namespace kuv::test {
namespace {

using Fault = tc::test::GameServiceServer::Fault;

// The advertiser, dc, notification and jira sections are what the four section getters return. The
// dc URL is a loopback address, so analytics set up from this configuration stay on the machine.
// The is_open switches are texts, not numbers or booleans.
const Dictionary kConfig = {{"advertiser", {{"unit", "a"}}},
                            {"dc", {{"dc_url", "http://127.0.0.1:9/restapi.php"}, {"is_open", "1"}}},
                            {"notification", {{"is_open", "0"}}},
                            {"jira", Dictionary::object()},
                            {"game_package", "pkg"}};
// Advertising success is not reported.
const std::vector<Report> kAllConfigured = {{1, 0, ""}, {3, 0, ""}, {4, 0, ""}};
// Shared by the tests in which a reply cannot be opened: wrong secret, cut body, bad Base64,
// server error and JSON nested too deep.
const char* kNotOpened = "the jsonData is null ,get json result failure from config api server";

class ConfigManager : public SdkTest {
 protected:
  // The server member is built before this body runs, so its port is known here, and the SDK has
  // its host before any test calls StartSdk.
  ConfigManager() : server(kSecret) { UseServiceHost(server.HostAndPort()); }

  // Key 1 holds the version and key 2 the configuration. The key follows the 1.2 directly, so key
  // 2 gives a name ending in Sandboxconfig1.22.
  std::filesystem::path CacheFile(int key) const {
    return *os::DocumentsFolder() / ("Sandboxconfig1.2" + std::to_string(key));
  }
  std::optional<Dictionary> Cached(int key) const {
    // Empty bytes count as nothing cached, which lets a test expect std::nullopt for a key that
    // must not have been stored.
    const std::string bytes = ReadAll(CacheFile(key));
    return bytes.empty() ? std::nullopt : os::FromPropertyList(bytes);
  }

  // A first launch that receives kConfig at version 7 and caches it.
  void LaunchWithGoodReply() {
    server.SetConfig(kConfig, "7");
    StartSdk();
    // A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_TRUE(PumpUntilReports(3));
    ASSERT_EQ(modules.reports, kAllConfigured);
  }

  tc::test::GameServiceServer server;
};

TEST_F(ConfigManager, FirstRequestCarriesItsParameters) {
  LaunchWithGoodReply();
  const auto requests = server.Requests();
  // One start sends exactly one request.
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.path, "/rest_v3/app_1234/config");
  EXPECT_EQ(r.params.size(), 4u);
  EXPECT_EQ(r.params.at("mobile_app_id"), "1234");
  EXPECT_EQ(r.params.at("filename"), "App1234");
  // With nothing cached the version parameter is still sent, as an empty text, while the log shows
  // it as (null).
  EXPECT_EQ(r.params.at("version"), "");
  // Read as a 64-bit number, so a value just above 2147483647 fails the range check below instead
  // of the conversion.
  const long long random = std::stoll(r.params.at("random"));
  EXPECT_GE(random, 1);
  EXPECT_LE(random, 2147483647LL);
  EXPECT_EQ(log.Count(" localversion :(null)"), 1);
  EXPECT_EQ(log.Count("[self getRestUrl] app_1234/config"), 1);
  EXPECT_EQ(log.Count("equest url: http://" + server.HostAndPort() + "/rest_v3/app_1234/config"), 1);
}

TEST_F(ConfigManager, GoodReplyIsOpenedAppliedAndCached) {
  LaunchWithGoodReply();
  auto& config = KuvConfigManager::getInstance();
  // Zero means no request is waiting for its echo. Request numbers start at 1, so the idle value
  // never equals a real one.
  EXPECT_EQ(config._randomNumber, 0);
  EXPECT_EQ(config.jsonGameConfig, kConfig);
  EXPECT_EQ(config.getAdConfig(), kConfig["advertiser"]);
  EXPECT_EQ(config.getDcConfig(), kConfig["dc"]);
  EXPECT_EQ(config.getNotificationConfig(), kConfig["notification"]);
  EXPECT_EQ(config.getCustomerServiceConfig(), kConfig["jira"]);
  // The version is stored inside a dictionary and as text, separately from the configuration under
  // key 2.
  EXPECT_EQ(Cached(1), (Dictionary{{"version", "7"}}));
  EXPECT_EQ(Cached(2), kConfig);
  EXPECT_EQ(KuvDcAgent::getInstance().url(), "http://127.0.0.1:9/restapi.php");
  EXPECT_EQ(log.Count("from config rest api server ,the config info is : config:version=7,status= ok,"
                      "game_package=pkg"),
            1);
  EXPECT_EQ(log.Count("init DC config success.unique_key=(null),is_open=1,dc_url=http://127.0.0.1:9/restapi.php"), 1);
  EXPECT_TRUE(os::Application::NotificationRegistrations().empty()) << "is_open 0 registers nothing";
}

TEST_F(ConfigManager, NextLaunchAppliesTheCacheAndKeepsItOnNoChange) {
  LaunchWithGoodReply();
  // Both files are read before the relaunch, so the checks at the end compare with what the first
  // launch wrote.
  const std::string key1 = ReadAll(CacheFile(1)), key2 = ReadAll(CacheFile(2));
  const auto written = std::filesystem::last_write_time(CacheFile(2));
  Relaunch();
  server.SetNoChange();
  StartSdk();
  // Applied from the cache before the answer arrives; the modules are not told yet.
  EXPECT_EQ(KuvConfigManager::getInstance().getDcConfig(), kConfig["dc"]);
  EXPECT_EQ(log.Count("KUV_Config_Manager get local game config json"), 1);
  EXPECT_TRUE(modules.reports.empty());
  ASSERT_TRUE(PumpUntilReports(3));
  EXPECT_EQ(modules.reports, kAllConfigured);
  EXPECT_EQ(server.Requests().back().params.at("version"), "7");
  EXPECT_EQ(log.Count("status: nochange"), 1);
  EXPECT_EQ(log.Count("config 归档成功！"), 0);
  EXPECT_EQ(ReadAll(CacheFile(1)), key1);
  EXPECT_EQ(ReadAll(CacheFile(2)), key2);
  // Equal bytes would also pass after a rewrite with the same content; the unchanged time shows
  // that key 2 was not written again.
  EXPECT_EQ(std::filesystem::last_write_time(CacheFile(2)), written);
}

// Each way a reply or the server fails: the last good configuration stays in force and on disk.
struct FailureCase {
  const char* name;
  Fault fault;
  // When true, the SDK is sent to a port where nothing listens, and fault stays None because the
  // server is not asked.
  bool closedPort;
  const char* logLine;  // the line that shows the reply was handled
  // True for a server error, a timeout and a closed port, where the modules are told of the cached
  // configuration. Replies that arrive but are refused, or that carry no configuration, report
  // nothing.
  bool reportsFromCache;
};

// GoogleTest finds this function through the namespace of FailureCase and prints the case's name
// in failures instead of the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConfigFailure : public ConfigManager, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConfigFailure, LeavesTheLastGoodConfigurationUntouched) {
  const FailureCase& c = GetParam();
  LaunchWithGoodReply();
  const std::string key1 = ReadAll(CacheFile(1)), key2 = ReadAll(CacheFile(2));
  Relaunch();
  // The scripted reply differs from the cache in both version and content. If a failed reply were
  // applied or saved, the comparisons with kConfig, key1 and key2 would show it.
  server.SetConfig({{"dc", Dictionary::object()}}, "8");
  server.SetFault(c.fault);
  // Switched only now, because the good launch above needs the working server.
  if (c.closedPort) UseServiceHost("127.0.0.1:" + std::to_string(tc::test::GameServiceServer::ClosedPort()));
  // Keeps the Hang case short: it ends only when the client gives up waiting.
  KuvCommucation::getInstance().network().timeout = 1;
  StartSdk();
  // Waits for a log line rather than for reports, since most cases must produce no report at all.
  ASSERT_TRUE(PumpUntil([&] { return log.CountContaining(c.logLine) > 0; })) << c.name;
  os::MainQueue::Main().Pump();  // whatever else the reply brought
  if (c.reportsFromCache)
    EXPECT_EQ(modules.reports, kAllConfigured);
  else
    EXPECT_TRUE(modules.reports.empty());
  EXPECT_EQ(KuvConfigManager::getInstance().jsonGameConfig, kConfig);
  EXPECT_EQ(KuvConfigManager::getInstance().getDcConfig(), kConfig["dc"]);
  EXPECT_EQ(ReadAll(CacheFile(1)), key1);
  EXPECT_EQ(ReadAll(CacheFile(2)), key2);
  EXPECT_EQ(log.Count("config 归档成功！"), 0);
}

// The last argument names each test after its case, for example a suffix of /WrongSecret.
// GoogleTest needs these names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, ConfigFailure,
    ::testing::Values(
        FailureCase{"WrongSecret", Fault::WrongSecret, false, kNotOpened, false},
        FailureCase{"WrongRandom", Fault::WrongRandom, false,
                    "============================ randomNumber Error ==========================", false},
        FailureCase{"NonZeroRet", Fault::NonZeroRet, false, "response error 3", false},
        FailureCase{"TruncatedBody", Fault::TruncatedBody, false, kNotOpened, false},
        FailureCase{"BadBase64", Fault::BadBase64, false, kNotOpened, false},
        FailureCase{"EmptyBody", Fault::EmptyBody, false, "从config manager没有得到这个应用的配置信息", false},
        FailureCase{"ServerError", Fault::ServerError, false, kNotOpened, true},
        FailureCase{"Timeout", Fault::Hang, false, "error : ", true},
        FailureCase{"ClosedPort", Fault::None, true, "error : ", true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ConfigManager, AReplyInSeveralPiecesIsHandledOnce) {
  server.SetPieces(3);
  LaunchWithGoodReply();
  // One more pump gives a second handling of the same reply the chance to show up as extra reports
  // or log lines.
  os::MainQueue::Main().Pump();
  EXPECT_EQ(modules.reports, kAllConfigured);
  EXPECT_EQ(log.Count(kNotOpened), 0);
  EXPECT_EQ(log.Count("save config jsonGameConfig"), 1);
  EXPECT_EQ(Cached(2), kConfig);
}

TEST_F(ConfigManager, ReplyShapes) {
  struct Case {
    const char* name;
    // Receives the number the request carried, because a reply has to echo it in checkRandomString
    // to get past the echo check.
    std::function<Dictionary(long long)> reply;
    std::vector<Report> reports;
    // std::nullopt means that nothing may be cached under that key.
    std::optional<Dictionary> key1, key2;
    const char* logLine;
  };
  const Dictionary onlyDc = {{"dc", Dictionary::object()}};
  // Only the second report succeeds, since dc is the only section in the reply; the other three
  // places keep their failure entries.
  const std::vector<Report> onlyDcReports = {kAllFailed[0], {1, 0, ""}, kAllFailed[2], kAllFailed[3]};
  const Case cases[] = {
      {"echo as text, empty version",
       [&](long long r) {
         // The echo is accepted as text as well as a number. An empty version is not cached, but
         // the configuration beside it is.
         return Dictionary{{"checkRandomString", std::to_string(r)},
                           {"data", {{"status", "ok"}, {"version", ""}, {"config", {{"game_config_info", onlyDc}}}}}};
       },
       onlyDcReports, std::nullopt, onlyDc, "save config jsonGameConfig"},
      {"ret as text 0, version as number",
       [&](long long r) {
         // The number 9 is cached as the text "9", so the stored version has one type whatever the
         // server sends.
         return Dictionary{{"ret", "0"}, {"checkRandomString", r},
                           {"data", {{"status", "ok"}, {"version", 9}, {"config", {{"game_config_info", onlyDc}}}}}};
       },
       onlyDcReports, Dictionary{{"version", "9"}}, onlyDc, "save config version {\"version\":\"9\"}"},
      {"no data", [](long long r) { return Dictionary{{"ret", 0}, {"checkRandomString", r}}; }, {}, std::nullopt,
       std::nullopt, "status: "},
      {"no game_config_info",
       [](long long r) {
         // The version is cached even though no configuration came with it, and the modules are
         // told nothing.
         return Dictionary{{"checkRandomString", r}, {"data", {{"status", "ok"}, {"version", "4"}}}};
       },
       {}, Dictionary{{"version", "4"}}, std::nullopt,
       "the jsonGameConfig is null ,get game_config_info node from json data failure "},
      {"game_config_info not an object",
       [](long long r) {
         return Dictionary{{"checkRandomString", r},
                           {"data", {{"status", "ok"}, {"config", {{"game_config_info", "text"}}}}}};
       },
       {}, std::nullopt, std::nullopt,
       "the jsonGameConfig is null ,get game_config_info node from json data failure "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Relaunch();
    // Without this, files cached by the previous case would be applied at the start and found by
    // Cached below.
    std::filesystem::remove_all(*os::DocumentsFolder());
    server.SetReplyBuilder(c.reply);
    StartSdk();
    const std::string line = c.logLine;
    // For this case the text marks a line that must be absent, so it cannot be waited for.
    if (line == "status: ") {
      // No "data" stops without a line of its own: wait for the request's echo check to clear.
      ASSERT_TRUE(PumpUntil([] { return KuvConfigManager::getInstance()._randomNumber == 0; }));
      EXPECT_EQ(log.CountContaining("status: "), 0);
    } else {
      ASSERT_TRUE(PumpUntil([&] { return log.Count(line) > 0; }));
    }
    os::MainQueue::Main().Pump();
    EXPECT_EQ(modules.reports, c.reports);
    EXPECT_EQ(Cached(1), c.key1);
    EXPECT_EQ(Cached(2), c.key2);
  }
}

TEST_F(ConfigManager, AnOversizedReplyIsDroppedWithoutTouchingTheCache) {
  LaunchWithGoodReply();
  const std::string key2 = ReadAll(CacheFile(2));
  Relaunch();
  server.SetReplyBuilder([](long long r) {
    // One value of 1 << 20 = 1048576 characters takes the reply past the size limit by itself.
    return Dictionary{{"checkRandomString", r},
                      {"data", {{"status", "ok"}, {"config", {{"game_config_info", {{"game_package", std::string(1 << 20, 'p')}}}}}}}};
  });
  // Sent in eight pieces, and the refusal must still be logged exactly once.
  server.SetPieces(8);
  StartSdk();
  ASSERT_TRUE(PumpUntil([&] { return log.CountContaining("config reply larger than") == 1; }));
  EXPECT_TRUE(modules.reports.empty());
  EXPECT_EQ(ReadAll(CacheFile(2)), key2);
  EXPECT_EQ(KuvConfigManager::getInstance().jsonGameConfig, kConfig);
}

TEST_F(ConfigManager, ADamagedCacheIsSetAsideAndTheStartGoesOnWithoutIt) {
  std::filesystem::create_directories(*os::DocumentsFolder());
  std::ofstream(CacheFile(1)) << "damaged";
  // Starts with the signature of a binary property list, so it fails in the content after it,
  // whereas the first file has no signature at all.
  std::ofstream(CacheFile(2)) << "bplist00 damaged too";
  server.SetConfig(kConfig, "7");
  StartSdk();
  // Checked before any pumping: both files are dealt with inside StartSdk, ahead of the server's
  // answer.
  EXPECT_EQ(log.CountContaining("set aside"), 2);
  ASSERT_TRUE(PumpUntilReports(3));
  // The unreadable version file counts as no version, so the server is asked as on a first launch.
  EXPECT_EQ(server.Requests()[0].params.at("version"), "");
  EXPECT_EQ(Cached(2), kConfig);
  int damaged = 0;
  for (const auto& e : std::filesystem::directory_iterator(*os::DocumentsFolder()))
    damaged += e.path().string().find(".damaged-") != std::string::npos;
  EXPECT_EQ(damaged, 2);
}

// Texts of objects nested `levels` deep: {"a":{"a":...1...}}.
std::string Nested(int levels) {
  std::string text;
  // Each level adds five characters in front and one behind, plus the single 1: two levels give
  // {"a":{"a":1}}, which is 2 * 6 + 1 = 13.
  text.reserve(static_cast<std::size_t>(levels) * 6 + 1);
  for (int i = 0; i < levels; ++i) text += "{\"a\":";
  text += "1";
  text.append(static_cast<std::size_t>(levels), '}');
  return text;
}

TEST_F(ConfigManager, ADeeplyNestedConfigurationIsRefusedAndTheCacheStays) {
  LaunchWithGoodReply();
  const std::string key1 = ReadAll(CacheFile(1)), key2 = ReadAll(CacheFile(2));
  for (const int levels : {26000, 60000}) {
    SCOPED_TRACE(levels);
    Relaunch();
    server.SetReplyText([levels](long long r) {
      return "{\"ret\":0,\"checkRandomString\":" + std::to_string(r) +
             ",\"data\":{\"status\":\"ok\",\"version\":\"8\",\"config\":{\"game_config_info\":{\"dc\":" +
             Nested(levels) + "}}}}";
    });
    StartSdk();
    ASSERT_TRUE(PumpUntilLogged(kNotOpened));
    EXPECT_EQ(log.Count("JSON text refused: nested deeper than 100 levels"), 1);
    EXPECT_TRUE(modules.reports.empty());
    EXPECT_EQ(ReadAll(CacheFile(1)), key1);
    EXPECT_EQ(ReadAll(CacheFile(2)), key2);
  }
}

TEST_F(ConfigManager, AnOverlongVersionIsNeitherCachedNorSent) {
  LaunchWithGoodReply();
  const std::string key1 = ReadAll(CacheFile(1));
  Relaunch();
  // The configuration in this reply is good, so the three reports still come; only its version is
  // refused.
  server.SetConfig(kConfig, std::string(300000, '9'));
  StartSdk();
  ASSERT_TRUE(PumpUntilReports(3));
  EXPECT_EQ(log.Count("config version of 300000 characters refused"), 1);
  EXPECT_EQ(ReadAll(CacheFile(1)), key1) << "the earlier version stays";

  // A cache written before the bound existed is not sent either.
  KuvLocalSetting::getInstance().setStringValueByKey(KuvConfigManager::kCacheVersionKey,
                                                     Dictionary{{"version", std::string(300000, '9')}});
  // The overlong version was put straight into the local settings, past the check made when a
  // reply is saved, so this start finds it in the cache.
  Relaunch();
  server.SetNoChange();
  StartSdk();
  ASSERT_TRUE(PumpUntilReports(3));
  EXPECT_EQ(server.Requests().back().params.at("version"), "");
  EXPECT_EQ(log.Count("cached config version of 300000 characters is not sent"), 1);
}

TEST_F(ConfigManager, RequestNumbersStayPositive) {
  for (int i = 0; i < 10000; ++i) {
    // Zero is what _randomNumber holds when no request is open, so a drawn number must not be 0.
    const auto n = KuvConfigManager::randomRequestNumber();
    ASSERT_GE(n, 1);
  }
}

}  // namespace
}  // namespace kuv::test
