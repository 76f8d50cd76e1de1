/*
 * Tests how the SDK is started and how the results of its configuration requests reach the
 * application. A start logs a banner, checks its arguments, stores id and secret, starts analytics
 * and requests the configuration; a refused start must leave all of that undone. The server
 * address depends on the stored values and the service node. The last test calls the success and
 * failure handlers directly, so that each report can be matched without a network.
 */
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"

namespace kuv::test {
namespace {

using Environment = SdkTest;

// Logged before the arguments are checked, so even a refused start begins with these lines.
const std::vector<std::string> kBanner = {
    ">>>>> Begin init Kuv Service >>>>>", ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>",
    ">>>>>>>> RESTful Version >>>>>>>>>", ">>>>>>>> rest_v3 >>>>>>>>>>>>>>>>>",
    ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>"};

TEST_F(Environment, StartRefusesAMissingIdSecretOrCallback) {
  DcConfigParams params{"wicket_pebblequest_prod", "apple", 2};
  KuvEnvironment::getInstance().initWithKuvAppId(std::string(""), std::string(kSecret), 2, params, &modules);
  // The whole log is compared, which shows that the refusal follows the banner directly and that
  // nothing else is logged.
  auto expected = kBanner;
  expected.push_back("the kuv app id is null");
  EXPECT_EQ(log.Lines(), expected);

  log.Clear();
  // A null callback is refused with the same text as a missing secret, so the message alone does
  // not tell the two apart.
  KuvEnvironment::getInstance().initWithKuvAppId(std::string(kAppId), std::string(kSecret), 2, params, nullptr);
  EXPECT_EQ(log.Lines().back(), "the kuv app secret is null");
  log.Clear();
  KuvEnvironment::getInstance().initWithKuvAppId(std::string(kAppId), std::nullopt, 2, params, &modules);
  EXPECT_EQ(log.Lines().back(), "the kuv app secret is null");

  EXPECT_FALSE(KuvMetaHive::getInstance().getKuvAppId()) << "nothing is stored";
  EXPECT_EQ(KuvEnvironment::getServerAddress(), "");
  EXPECT_FALSE(KuvDcAgent::getInstance().started());
  // hasInstance is asked because a look through getInstance could itself bring the manager into
  // being.
  EXPECT_FALSE(KuvConfigManager::hasInstance()) << "no configuration requested";
  EXPECT_FALSE(KuvEnvironment::isDebugMode());
}

TEST_F(Environment, ServiceNodeChoosesTheHost) {
  auto settings = tc::test::TestSandbox::DefaultSettings();
  settings["kuv"]["service_hosts"] = {{"test", "t.example"}, {"second_production", "p2.example"},
                                      {"main_production", "p.example"}};
  sandbox.SetSettings(settings);
  // The hosts are already configured, yet the address stays empty until an id and secret are
  // stored.
  EXPECT_EQ(KuvEnvironment::getServerAddress(), "") << "before the start";
  KuvMetaHive::getInstance().KuvMetaHiveInit(std::string(kAppId), std::string(kSecret));
  // Nodes 0 and 1 have their own hosts and 2 is main production. An unknown node such as 7 falls
  // back to main production instead of giving no address.
  const std::pair<int, const char*> cases[] = {{0, "http://t.example/rest_v3"},
                                               {1, "http://p2.example/rest_v3"},
                                               {2, "http://p.example/rest_v3"},
                                               {7, "http://p.example/rest_v3"}};
  for (const auto& [node, address] : cases) {
    KuvEnvironment::getInstance().serviceNode = node;
    EXPECT_EQ(KuvEnvironment::getServiceNode(), node);
    EXPECT_EQ(KuvEnvironment::getServerAddress(), address) << node;
  }
  EXPECT_FALSE(KuvEnvironment::isDebugMode());
}

TEST_F(Environment, StartKeepsTheValuesStartsAnalyticsAndNeverLogsTheSecret) {
  // Nothing listens on this port, so the configuration requests fail at once and no outside host
  // is contacted.
  UseServiceHost("127.0.0.1:" + std::to_string(tc::test::GameServiceServer::ClosedPort()));
  StartSdk();
  EXPECT_EQ(KuvMetaHive::getInstance().getKuvAppId(), kAppId);
  EXPECT_EQ(KuvMetaHive::getInstance().getKuvAppSecret(), kSecret);
  EXPECT_EQ(KuvEnvironment::getServiceNode(), 2);
  EXPECT_TRUE(KuvDcAgent::getInstance().started());
  EXPECT_EQ(KuvDcAgent::getInstance().uniqueKey(), "wicket_pebblequest_prod");
  EXPECT_EQ(KuvDcAgent::getInstance().serverNode(), 2);
  EXPECT_EQ(log.Count("KUV_Service >>>>> init doing , appid is 1234"), 1);
  EXPECT_EQ(log.Count("KUV_Service <<<<< Success init Kuv Service , End <<<<< "), 1);
  // Closed port, no cache: every module fails (the secret check runs in TearDown).
  ASSERT_TRUE(PumpUntilReports(4));
  // The comparison covers order as well as content: one failure report for each of the four
  // modules.
  EXPECT_EQ(modules.reports, kAllFailed);
}

TEST_F(Environment, VerdictsBecomeModuleReports) {
  auto& env = KuvEnvironment::getInstance();
  // The callback is set by hand in place of a full start, so no request runs and the reports come
  // only from the calls below.
  env.kuvCallback = &modules;
  auto& config = KuvConfigManager::getInstance();
  config.dcConfig = Dictionary{{"dc_url", ""}, {"unique_key", "k"}, {"is_open", 1}};
  KuvDcAgent::getInstance().dcStart("key", "apple", 2);

  env.onSuccessGetAdConfigInfo();
  EXPECT_TRUE(modules.reports.empty()) << "advertising success is not reported";
  env.onSuccessGetDcConfigInfo();
  EXPECT_FALSE(KuvDcAgent::getInstance().url()) << "an empty dc_url keeps the collector";
  EXPECT_EQ(log.Count("init DC config success.unique_key=k,is_open=1,dc_url="), 1);
  // This configuration has no unique_key or is_open; the URL is taken over all the same.
  config.dcConfig = Dictionary{{"dc_url", "https://dc.example/restapi.php"}};
  env.onSuccessGetDcConfigInfo();
  EXPECT_EQ(KuvDcAgent::getInstance().url(), "https://dc.example/restapi.php");
  env.onSuccessGetCustomServiceConfigInfo();
  env.onFailureGetAdConfigInfo();
  env.onFailureGetDcConfigInfo();
  env.onFailureGetNotificationConfigInfo();
  env.onFailureGetCustomServiceConfigInfo();
  // One entry per reporting call, in call order. Analytics succeeded twice, hence {1, 0, ""}
  // twice, and custom service once; the four failures follow. The advertising success at the top
  // adds no entry.
  const std::vector<Report> expected = {{1, 0, ""}, {1, 0, ""}, {4, 0, ""}, kAllFailed[0],
                                        kAllFailed[1], kAllFailed[2], kAllFailed[3]};
  EXPECT_EQ(modules.reports, expected);
}

}  // namespace
}  // namespace kuv::test
