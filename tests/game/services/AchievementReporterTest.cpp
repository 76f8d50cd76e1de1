/*
 * Checks that a statistic's value becomes one percentage report for each achievement in that
 * statistic's table entry. The reporter reads its table, and the tests read back what it sent from
 * the static log of engine::Social. Some tests add their own "test" row to the table. Both the
 * singletons and the Social state outlive a test, so the fixture resets them before and after each
 * one, and every test begins with a fresh table and an empty log.
 */
#include <charconv>
#include <set>

#include "EngineFixture.h"
#include "Assets/JXGameCore/Singleton.h"
#include "game/services/AchievementReporter.h"
#include "platform/engine/Social.h"

using namespace game;
using testing_support::EngineTest;

namespace {

class AchievementReporterTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
    engine::Social::Reload();
  }
  void TearDown() override {
    engine::Social::Reload();
    jx::ResetSingletonsForTests();
    EngineTest::TearDown();
  }
  AchievementReporter& reporter() { return *AchievementReporter::Instance(); }
  const std::vector<engine::ProgressReport>& sent() { return engine::Social::progressReports(); }
  // Reads the target the way the table stores it, as text. from_chars leaves v untouched when no
  // digits are found, so a malformed target yields 0 here.
  static int Target(const AchievementReporter::Entry& e) {
    const std::string& t = e.at(AchievementReporter::kTargetKey);
    int v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  }
};

TEST_F(AchievementReporterTest, EveryStatisticReportsEachAchievementAsAPercentageInTableOrder) {
  struct Case {
    const char* statistic;
    size_t achievements;
  };
  const Case cases[] = {{AchievementReporter::kCharactersUnlocked, 5},
                        {AchievementReporter::kRoundsPlayed, 3},
                        {AchievementReporter::kMonsters, 4},
                        {AchievementReporter::kSpecialMonsters, 4}};
  size_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statistic);
    const auto& list = reporter().Table.at(c.statistic);
    ASSERT_EQ(list.size(), c.achievements);
    total += list.size();
    // The last target itself reports 300 percent. The check for more than 100 on each entry also
    // requires that no target in the list reaches three times the last one.
    const int value = Target(list.back()) * 3;  // far past every target: nothing is clamped
    // The log keeps growing from one statistic to the next, so this count marks where the reports
    // of the current one begin.
    const size_t before = sent().size();
    reporter().ReportProgress(c.statistic, value);
    ASSERT_EQ(sent().size(), before + list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      const engine::ProgressReport& r = sent()[before + i];
      EXPECT_EQ(r.achievementId, list[i].at(AchievementReporter::kIdKey));
      EXPECT_DOUBLE_EQ(r.percent, static_cast<double>(value) / Target(list[i]) * 100.0);
      EXPECT_GT(r.percent, 100.0);
      EXPECT_TRUE(r.banner);
    }
  }
  EXPECT_EQ(total, 16u);
}

TEST_F(AchievementReporterTest, SharedTargetsAreOneTextAndAllTwelveDiffer) {
  auto target = [&](const char* statistic, size_t i) {
    return reporter().Table.at(statistic).at(i).at(AchievementReporter::kTargetKey);
  };
  EXPECT_EQ(target(AchievementReporter::kCharactersUnlocked, 1), target(AchievementReporter::kRoundsPlayed, 0));
  EXPECT_EQ(target(AchievementReporter::kRoundsPlayed, 0), target(AchievementReporter::kSpecialMonsters, 0));
  EXPECT_EQ(target(AchievementReporter::kRoundsPlayed, 1), target(AchievementReporter::kSpecialMonsters, 1));
  EXPECT_EQ(target(AchievementReporter::kRoundsPlayed, 2), target(AchievementReporter::kSpecialMonsters, 2));
  // The equalities above account for four repeats: one text is used three times and two texts
  // twice, so 16 entries leave 16 - 2 - 1 - 1 = 12 different targets. The ids have no repeats.
  std::set<std::string> targets, ids;
  for (auto& [key, list] : reporter().Table)
    for (auto& e : list) {
      targets.insert(e.at(AchievementReporter::kTargetKey));
      ids.insert(e.at(AchievementReporter::kIdKey));
    }
  EXPECT_EQ(targets.size(), 12u);
  EXPECT_EQ(ids.size(), 16u);
}

TEST_F(AchievementReporterTest, ThirtyOfFiftyIsSixtyAndSeventyFiveIsOneHundredFifty) {
  // A list with a single target keeps the arithmetic plain: 30 / 50 * 100 = 60 and 75 / 50 * 100 =
  // 150.
  reporter().Table["test"] = {AchievementReporter::CreateEntry("fifty", "50")};
  reporter().ReportProgress("test", 30);
  reporter().ReportProgress("test", 75);
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_DOUBLE_EQ(sent()[0].percent, 60.0);
  EXPECT_DOUBLE_EQ(sent()[1].percent, 150.0);
  // The stand-in keeps at most 100 of what it was sent.
  EXPECT_DOUBLE_EQ(engine::Social::Progress("fifty"), 100.0);
}

TEST_F(AchievementReporterTest, AnUnknownStatisticOrABadTargetReportsNothingForIt) {
  reporter().ReportProgress("no such statistic", 10);
  EXPECT_TRUE(sent().empty());
  // The malformed target stands first, so the report for "ok" proves that the loop skips the bad
  // entry and goes on.
  reporter().Table["test"] = {AchievementReporter::CreateEntry("bad", "ten"), AchievementReporter::CreateEntry("ok", "10")};
  reporter().ReportProgress("test", 5);
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].achievementId, "ok");
  EXPECT_TRUE(engine::Debug::Contains("'ten'"));
}

}  // namespace
