/*
 * Exercises the two halves of the notification code: registering the device with the system, and
 * handing its token to the game service. The tests put settings straight into KuvConfigManager, or
 * let a started SDK fetch them, and then look at the registrations os::Application recorded, the
 * requests the loopback server received, the stored token and the log. The SDK objects are
 * process-wide, so the fixture releases them around each test.
 */
#include "platform/os/UserDefaults.h"
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"

namespace kuv::test {
namespace {

class Notification : public SdkTest {
 protected:
  Notification() : server(kSecret) { UseSystemVersion("9.0"); }

  // Starts from the default settings on each call, so the host has to be set again along with the
  // version.
  void UseSystemVersion(const std::string& version) {
    auto settings = tc::test::TestSandbox::DefaultSettings();
    settings["kuv"]["service_hosts"] = {{"main_production", server.HostAndPort()}};
    settings["device"]["system_version"] = version;
    sandbox.SetSettings(settings);
    KuvMetaInfo::releaseInstance();  // the system version is kept for the process
  }
  // std::nullopt means that there are no notification settings at all, which differs from an empty
  // Dictionary that merely lacks is_open.
  void UseNotificationSettings(std::optional<Dictionary> settings) {
    KuvConfigManager::getInstance().notificationConfig = std::move(settings);
  }

  tc::test::GameServiceServer server;
};

TEST_F(Notification, RegistrationFollowsIsOpen) {
  // Accepted are the number 1, true and the exact texts "1" and "true". The comparison is
  // case-sensitive, so "TRUE" does not register.
  const std::pair<Dictionary, bool> cases[] = {
      {{{"is_open", 1}}, true},       {{{"is_open", "1"}}, true},     {{{"is_open", "true"}}, true},
      {{{"is_open", true}}, true},    {{{"is_open", 1.0}}, true},     {{{"is_open", "yes"}}, false},
      {{{"is_open", 0}}, false},      {{{"is_open", "TRUE"}}, false}, {Dictionary::object(), false},
  };
  for (const auto& [settings, registers] : cases) {
    // Registrations pile up, so a leftover from the round before would make a refusing case look
    // registered.
    os::Application::ClearNotificationRegistrations();
    UseNotificationSettings(settings);
    KuvNotification::getInstance().registeredOnApns();
    EXPECT_EQ(!os::Application::NotificationRegistrations().empty(), registers) << settings.dump();
  }
  UseNotificationSettings(std::nullopt);
  KuvNotification::getInstance().registeredOnApns();
  // A count of 1 also shows that the empty Dictionary in the table did not take this path.
  EXPECT_EQ(log.Count("notification config is nil,return."), 1);
}

TEST_F(Notification, OldSystemsUseTheOldRegistration) {
  UseNotificationSettings(Dictionary{{"is_open", 1}});
  KuvNotification::getInstance().registeredOnApns();
  // Version 9.0 makes two calls in this order, while 7.1 below makes a single one of another kind.
  EXPECT_EQ(os::Application::NotificationRegistrations(), (std::vector<std::string>{"settings:7", "remote"}));
  os::Application::ClearNotificationRegistrations();
  UseSystemVersion("7.1");
  KuvNotification::getInstance().registeredOnApns();
  EXPECT_EQ(os::Application::NotificationRegistrations(), std::vector<std::string>{"types:7"});
  EXPECT_EQ(log.Count("registerForRemoteNotificationTypes start."), 2);
}

TEST_F(Notification, ConfigurationThatSwitchesNotificationsOnRegisters) {
  server.SetConfig({{"notification", {{"is_open", 1}, {"sandbox", 0}}}}, "3");
  StartSdk();
  KuvEnvironment::getInstance().setGameUserId("UID-1");  // as the launch does, before any reply
  ASSERT_TRUE(PumpUntilReports(4));
  // The reports come in the module order of kAllFailed (0, 1, 3, 4), so index 2 is the
  // notification module.
  EXPECT_EQ(modules.reports[2], (Report{3, 0, ""}));
  EXPECT_EQ(os::Application::NotificationRegistrations().size(), 2u);
  EXPECT_EQ(log.Count("config init callback begin,notification init..."), 1);
  // The start found no token to upload.
  EXPECT_EQ(log.Count("registeredOnKuvServerWithUser::token is null"), 1);
  EXPECT_EQ(server.Requests().size(), 1u) << "only the configuration request";
}

TEST_F(Notification, TokenUploadCarriesTheSandboxWordAndTheInnerToken) {
  KuvMetaHive::getInstance().KuvMetaHiveInit(std::string(kAppId), std::string(kSecret));
  // Node 2 is the main production host, which this fixture points at the loopback server.
  KuvEnvironment::getInstance().serviceNode = 2;
  KuvMetaHive::getInstance().setGameUserId(std::string("UID-20240101"));
  std::string token = "<";
  // "<", seven groups of 8 characters and six blanks make 63 characters; seven times "f" and ">"
  // bring the token to 71. Without the brackets 69 remain, and without the blanks 63.
  for (int i = 0; i < 7; ++i) token += (i ? " " : "") + std::string("a1b2c3d4").substr(0, 8);
  token += std::string(71 - token.size() - 1, 'f') + ">";
  ASSERT_EQ(token.size(), 71u);
  std::string compact;
  for (char c : token.substr(1, 69))
    if (c != ' ') compact.push_back(c);

  const std::pair<std::optional<Dictionary>, const char*> cases[] = {
      {Dictionary::object(), "false"},          {Dictionary{{"sandbox", 0}}, "false"},
      {Dictionary{{"sandbox", "false"}}, "false"}, {Dictionary{{"sandbox", 1}}, "true"},
      {Dictionary{{"sandbox", "true"}}, "true"},
  };
  std::size_t sent = 0;
  for (const auto& [settings, word] : cases) {
    UseNotificationSettings(settings);
    KuvNotification::getInstance().registeredOnKuvServerWithToken(token);
    // The expected count rises by one each round, so the wait ends on this round's request and not
    // on an earlier one.
    ASSERT_TRUE(server.WaitForRequests(++sent, std::chrono::milliseconds(5000)));
    const auto r = server.Requests().back();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/rest_v3/app_1234/user_UID-20240101/token");
    EXPECT_EQ(r.params.at("sandbox"), word) << settings->dump();
    EXPECT_GE(std::stoll(r.params.at("random")), 1);
    EXPECT_EQ(r.body, "udid=" + KuvMetaInfo::getInstance().getUdid() + "&user_token=" + compact +
                          "&bundle_id=com.example.sandbox");
    EXPECT_FALSE(os::UserDefaults::Standard().StringForKey("kuv_token")) << "removed after the attempt";
  }
  EXPECT_EQ(log.Count("My format token is:(69 characters)"), 5);
  EXPECT_FALSE(log.Contains(token.substr(1, 69))) << "the token is never logged";
}

TEST_F(Notification, WithoutSettingsTheStoredTokenWaits) {
  KuvMetaHive::getInstance().KuvMetaHiveInit(std::string(kAppId), std::string(kSecret));
  // No game user id is set yet, so the token is stored without its brackets and nothing is sent.
  KuvNotification::getInstance().registeredOnKuvServerWithToken("<abc>");
  EXPECT_EQ(log.Count("registeredOnKuvServerWithToken::game user id is null"), 1);
  EXPECT_EQ(os::UserDefaults::Standard().StringForKey("kuv_token"), "abc");
  // Now a user is given but the settings are missing. The token must survive this too, or a later
  // upload would have nothing to send.
  KuvNotification::getInstance().registeredOnKuvServerWithUser("u1");
  EXPECT_EQ(log.Count("notification config is nil,return."), 1);
  EXPECT_EQ(os::UserDefaults::Standard().StringForKey("kuv_token"), "abc");
  // This call takes no user and looks for the game user id, which is still unset: the id passed
  // above was not kept.
  KuvNotification::getInstance().registeredOnKuvServer();
  EXPECT_EQ(log.Count("registeredOnKuvServer::game user id is null"), 1);
  EXPECT_TRUE(server.Requests().empty());

  KuvNotification::getInstance().clearNotificationAndBadge();
  EXPECT_EQ(os::Application::IconBadgeNumber(), 0);
}

}  // namespace
}  // namespace kuv::test
