/*
 * Checks how the analytics records are built from JSON text by their objectFromJson factories.
 * User status, level up and coin consumption yield no record once a key is missing, while the
 * attach parameters yield a record with empty fields and a warning per gap. The tests start from a
 * whole dictionary or a literal text, and compare the optional result, the converted values and
 * the exact log lines.
 */
#include <gtest/gtest.h>

#include "native/JXKuvKit/KuvLib/DcAttachParameter.h"
#include "native/JXKuvKit/KuvLib/DcCoinConsume.h"
#include "native/JXKuvKit/KuvLib/DcLevelUp.h"
#include "native/JXKuvKit/KuvLib/DcStageInfo.h"
#include "native/JXKuvKit/KuvLib/DcUserStatus.h"
#include "tests/support/LogCapture.h"

namespace kuv {
namespace {

// A complete user status. The tests copy it and then erase or overwrite keys, so a refusal can
// come only from the key a test touched.
const Dictionary kUserStatus = {{"is_new", "true"},  {"vip_level", 1},     {"game_coin", 2},
                                {"larkspire_coin", 3}, {"level", 4},       {"friendship", 5},
                                {"energy", 6},         {"exp", 7},         {"friend_num", 8},
                                {"friend_active_num", 9}, {"login_num", 10}, {"total_num", 11},
                                {"current_stage", 12}, {"high_stage", 13}};

TEST(DcRecords, AMissingKeyRefusesTheRecordNamingOnlyTheFirst) {
  tc::test::LogCapture log;
  EXPECT_FALSE(DcUserStatus::objectFromJson(""));
  EXPECT_FALSE(DcUserStatus::objectFromJson(std::nullopt));
  EXPECT_TRUE(log.Lines().empty()) << "an empty text refuses silently";

  Dictionary lacking = kUserStatus;
  lacking.erase("high_stage");
  EXPECT_FALSE(DcUserStatus::objectFromJson(lacking.dump()));
  lacking = kUserStatus;
  // Two keys are gone but one line is expected for this call: reading stops at vip_level, so the
  // missing exp is never reported.
  lacking.erase("vip_level");
  lacking.erase("exp");
  EXPECT_FALSE(DcUserStatus::objectFromJson(lacking.dump()));
  // Text that does not parse is not silent like the empty text: it is refused at the first key,
  // here s_lv1.
  EXPECT_FALSE(DcLevelUp::objectFromJson("not json"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"error,s_high_stage is null", "error,s_vip_level is null",
                                                   "error,s_lv1 is null"}));

  const Dictionary coin = {{"category", "c"}, {"item_id", "i"}, {"item_name", "n"}, {"cost", 1},
                           {"revenue_cost", 2}, {"num", 3}, {"coin1", 4}, {"coin2", 5},
                           {"currency", "CNY"}, {"main_account", 1.5}, {"second_account", 2.5},
                           {"level", 1}, {"current_stage", 1}, {"high_stage", 1}, {"stage_mode", 1}};
  log.Clear();
  // The log must hold this one line, so the keys read before it were all accepted, and the
  // spelling of the logged name is part of what is compared.
  EXPECT_FALSE(DcCoinConsume::objectFromJson(coin.dump()));
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"error,s_second_accound is null"});
}

TEST(DcRecords, ValuesAreReadAsTheirFieldsSay) {
  struct Case {
    Dictionary value;
    std::int32_t asInt;
    bool asBool;
  };
  // Numbers follow their leading digits, so "12abc" gives 12 and "abc" gives 0. Fractions are cut
  // (12.9 gives 12) and values beyond 32 bits stop at the nearest limit. Only the exact lower-case
  // text "true" reads as true; "1" does not.
  const Case cases[] = {
      {"12abc", 12, false},       {12.9, 12, false},          {"abc", 0, false},
      {" -7", -7, false},         {"99999999999", 2147483647, false}, {-1e12, -2147483647 - 1, false},
      {"true", 0, true},          {"TRUE", 0, false},         {"1", 1, false},
  };
  for (const Case& c : cases) {
    // One value goes into an integer field and a boolean field at once, so each row checks both
    // conversions on the same input.
    Dictionary record = kUserStatus;
    record["level"] = c.value;
    record["is_new"] = c.value;
    const auto r = DcUserStatus::objectFromJson(record.dump());
    ASSERT_TRUE(r) << c.value.dump();
    EXPECT_EQ(r->level(), c.asInt) << c.value.dump();
    EXPECT_EQ(r->is_new(), c.asBool) << c.value.dump();
  }
  // Quoted and bare numbers are mixed on purpose: "3" reads as 3, and 7.5 loses its fraction and
  // reads as 7.
  const auto stage = DcStageInfo::objectFromJson(
      R"({"result":"true","use_item":"false","level":"3","current_stage":4,"high_stage":5,"stage_mode":6,"stage_time":7.5})");
  ASSERT_TRUE(stage);
  EXPECT_TRUE(stage->result());
  EXPECT_FALSE(stage->use_item());
  EXPECT_EQ(stage->level(), 3);
  EXPECT_EQ(stage->stage_time(), 7);
}

TEST(DcRecords, AttachParametersWarnForEachMissingKeyAndKeepThePresentOnes) {
  tc::test::LogCapture log;
  EXPECT_FALSE(DcAttachParameter::objectFromJson(""));
  const auto a = DcAttachParameter::objectFromJson(R"({"server":"s1"})");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->server(), "s1");
  EXPECT_FALSE(a->partition());
  EXPECT_FALSE(a->role_id());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"warning,partition is null", "warning,role_id is null"}));
  // Unparsable text counts as an object without keys here. It is decoded after the log comparison
  // above, so its own warnings do not disturb that list.
  const auto none = DcAttachParameter::objectFromJson("garbage");
  ASSERT_TRUE(none) << "a record even with all three missing";
  EXPECT_FALSE(none->server());
}

}  // namespace
}  // namespace kuv
