/*
 * Calls the event builders of KuvDcAgent and reads back the JSON texts they put into
 * KuvDcDataQueue, checking the fields, which write wins, the refusals and the event sent once per
 * installation. The fixture sets the unique key and platform first, because a builder without a
 * key logs a line and queues nothing. Queue and log carry over from one step of a test to the
 * next, so counts include earlier calls unless the log is cleared.
 */
#include "native/JXKuvKit/KuvLib/KuvCipher.h"
#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "platform/os/UserDefaults.h"
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"

namespace kuv::test {
namespace {

// Events built with the settings in place and no worker: they stay in the queue to be read.
class DcAgent : public SdkTest {
 protected:
  DcAgent() {
    KuvDcConfig::getInstance().setM_uniqueKey(std::string("wicket_pebblequest_prod"));
    KuvDcConfig::getInstance().setM_platform(std::string("apple"));
  }
  std::vector<Dictionary> Queued() {
    std::vector<Dictionary> out;
    for (const auto& text : KuvDcDataQueue::getInstance().entries()) out.push_back(Dictionary::parse(text));
    return out;
  }
  Dictionary Last() {
    const auto q = Queued();
    // With an empty queue this returns an empty Dictionary, so a builder that queued nothing shows
    // up as missing fields.
    return q.empty() ? Dictionary() : q.back();
  }
};

TEST_F(DcAgent, EveryEventCarriesTheCommonFieldsAsTexts) {
  KuvMetaHive::getInstance().setGameUserId(std::string("UID1"));
  // The 24 and the 2 come back below as age "24" and sex "U". A 2 is the highest sex value used
  // here; 3 is refused.
  KuvDcAgent::dcActiveUser_2S("home", 24, 2, 0, std::nullopt, "S");
  const Dictionary e = Last();
  for (const char* key : {"dcsdkver", "browser", "time", "time_zone", "location", "gameversion", "udid",
                          "clienttype", "clientversion", "platform", "_user_id", "_ac_type", "install_key",
                          "lang", "src", "age", "sex", "mac", "clientpixel", "networktype", "idfa",
                          "ios_udid", "level", "session"}) {
    ASSERT_TRUE(e.contains(key)) << key;
    EXPECT_TRUE(e[key].is_string()) << key;
  }
  // The list above has 24 names, so an equal size proves that the event has no other field.
  EXPECT_EQ(e.size(), 24u);
  EXPECT_EQ(e["dcsdkver"], "1.0.0");
  EXPECT_EQ(e["age"], "24");
  EXPECT_EQ(e["sex"], "U");
  EXPECT_EQ(e["gameversion"], "1.2");
  EXPECT_EQ(e["platform"], "apple");
  EXPECT_EQ(e["_user_id"], "UID1");
  EXPECT_EQ(e["_ac_type"], "2");
  EXPECT_EQ(e["udid"], KuvMetaInfo::getInstance().getUdid());
  EXPECT_EQ(e["clientpixel"], "640*1136");
  // The time is UTC+8, whatever the zone of the machine.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string time = e["time"];
  ASSERT_EQ(time.size(), 14u);
  // The clock may have moved to the next second between building the event and reading now, so the
  // second before is accepted too.
  EXPECT_TRUE(time == KuvMetaInfo::shanghaiTimeText(now) || time == KuvMetaInfo::shanghaiTimeText(now - 1));
  // Second 0 is midnight UTC, hence 08:00:00 on the same day at UTC+8.
  EXPECT_EQ(KuvMetaInfo::shanghaiTimeText(0), "19700101080000");
  EXPECT_EQ(log.Count(">>>>>>>>>>>>>>>>>>>>>>> dcActiveUser_2() begin >>>>>>>>>>>>>>>>>>>>>"), 1);
  EXPECT_EQ(log.Count(">>>>>>>>>>>>>>>>>dc (2) end >>>>>>>>>>>>>>>>>>>"), 1);
  for (const auto& line : log.Lines())
    EXPECT_EQ(line.find(KuvMetaInfo::getInstance().getUdid()), std::string::npos) << "device id logged: " << line;
}

TEST_F(DcAgent, LaterWritesWinInTheirOrder) {
  // The event's own fields are written first, then the status pairs, then the common fields. So
  // category changes from "cat" to "from status", while the status's time and platform are
  // overwritten again.
  KuvDcAgent::dcUserTrack_101S("cat", "sub", R"({"category":"from status","time":"1999","platform":"x","n":3})",
                               R"({"server":"s1"})");
  const Dictionary e = Last();
  EXPECT_EQ(e["category"], "from status") << "a status pair beats an event field";
  EXPECT_EQ(e["sub_category"], "sub");
  EXPECT_NE(e["time"], "1999") << "a common field beats a status pair";
  EXPECT_EQ(e["platform"], "apple");
  EXPECT_EQ(e["n"], 3) << "status values keep their JSON kind";
  EXPECT_EQ(e["server"], "s1");
  // The user text names only a server; keys it leaves out are not added as empty fields.
  EXPECT_FALSE(e.contains("partition"));
  EXPECT_FALSE(e.contains("role_id"));
  EXPECT_EQ(e["_user_id"], "12345") << "no game user id";

  KuvDcAgent::dcUserTrack_101S("cat", "sub", "not json", std::nullopt);
  EXPECT_EQ(Last()["category"], "cat") << "an undecodable status adds nothing; the event is still built";
  KuvDcAgent::dcUserOnlineStr_104(std::nullopt);
  // A missing online time is written as zero with six decimals, and a missing session gets a fixed
  // text.
  EXPECT_EQ(Last()["cum_time"], "0.000000");
  EXPECT_EQ(Last()["session"], "undefine_session");
}

TEST_F(DcAgent, RefusalsQueueNothing) {
  struct Case {
    std::function<void()> build;
    const char* line;
  };
  const Case cases[] = {
      {[] { KuvDcAgent::dcActiveUser_2S("home", 24, 3, 0, std::nullopt); }, "error,user_sex=3,undefine."},
      {[] { KuvDcAgent::dcUserActivate_11S(2, "apple", std::nullopt); }, "error,uaCategory=2,undefine."},
      {[] { KuvDcAgent::dcGameUpdate_12S(5, "1", "2", 0, std::nullopt); }, "error,guCategory=5,undefine."},
      {[] { KuvDcAgent::genericDcS("110", "{}", std::nullopt); }, "ac_type should between 110 and 300 in function genericDc!"},
      {[] { KuvDcAgent::genericDcS("300", "{}", std::nullopt); }, "ac_type should between 110 and 300 in function genericDc!"},
      {[] { KuvDcAgent::dcLevelUp_4S("{}", std::nullopt); }, "levelUp is null, dc function exit."},
      {[] { KuvDcAgent::dcStageFirst_98S("", std::nullopt); }, "stageInfo is null, dc function exit."},
  };
  for (const Case& c : cases) {
    // Cleared for each case because the two genericDc cases log the same line, and each must count
    // 1.
    log.Clear();
    c.build();
    EXPECT_EQ(log.Count(c.line), 1) << c.line;
  }
  EXPECT_TRUE(Queued().empty());

  // Both bounds are exclusive: 110 and 300 were refused above, 111 and 299 pass. In " 150abc" the
  // leading number, 150, decides.
  KuvDcAgent::genericDcS("111", R"({"k":"v"})", std::nullopt);
  KuvDcAgent::genericDcS("299", "", std::nullopt);
  KuvDcAgent::genericDcS(" 150abc", "", std::nullopt);
  const auto q = Queued();
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0]["k"], "v");
  EXPECT_EQ(q[2]["_ac_type"], " 150abc") << "the id text goes as it is";

  KuvDcConfig::getInstance().setM_uniqueKey(std::string(""));
  log.Clear();
  KuvDcAgent::dcStepOfTutorial_15S(1, std::nullopt);
  EXPECT_EQ(log.Count("unique_key is null,dc exit..."), 1);
  // Still the three events from before: an empty key refuses an event just as a missing one does.
  EXPECT_EQ(Queued().size(), 3u);
}

TEST_F(DcAgent, TheFirstOpenIsSentOncePerInstallation) {
  KuvDcConfig::getInstance().setM_uniqueKey(std::nullopt);
  // The sent mark is stored before the key is checked, so this refused call already uses up the
  // one event of the installation.
  KuvDcAgent::dcUserActivate_11S(0, "apple", std::nullopt);
  EXPECT_EQ(log.Count("unique_key is null,dc exit..."), 1);
  EXPECT_EQ(os::UserDefaults::Standard().StringForKey("dc_user_activate_11"), "true")
      << "stored even though the event was refused";
  KuvDcConfig::getInstance().setM_uniqueKey(std::string("k"));
  KuvDcAgent::dcUserActivate_11S(0, "apple", std::nullopt);
  EXPECT_EQ(log.Count("dc 11 has saved,function exit."), 1);
  EXPECT_TRUE(Queued().empty());

  // Taking the mark away makes the next call count as the first one again.
  os::UserDefaults::Standard().RemoveObjectForKey("dc_user_activate_11");
  // A first argument of 1 gives the category "market", and the second argument is passed on as
  // src.
  KuvDcAgent::dcUserActivate_11S(1, "market-src", std::nullopt);
  const Dictionary e = Last();
  EXPECT_EQ(e["category"], "market");
  EXPECT_EQ(e["src"], "market-src");
  EXPECT_EQ(e["_ac_type"], "11");
}

TEST_F(DcAgent, TheNewUserEventEncodesTheDeviceAndNetworkNames) {
  KuvDcAgent::dcNewUser_1S("apple", std::nullopt, "S1");
  const Dictionary e = Last();
  for (const char* key : {"device_uname", "boot_time", "wifi_mac", "wifi_ssid", "equipment", "session"})
    EXPECT_TRUE(e.contains(key)) << key;
  const std::string uname = e["device_uname"];
  // Base64 comes first and URL encoding second, because Base64 text can contain +, / and =, which
  // have a meaning of their own in a URL.
  EXPECT_EQ(uname, Network::urlencode(KuvCipher::Base64Encode(KuvMetaInfo::getInstance().getDeviceUname())));
  EXPECT_EQ(e["session"], "S1");
  EXPECT_EQ(e["_ac_type"], "1");
}

}  // namespace
}  // namespace kuv::test
