// The shipped text tables: both parse, hold the same keys, and describe every task of the level
// table; the language follows the system.
#include <set>
#include <string>

#include "Assets/JXGameCore/LocalizedText.h"
#include "EngineFixture.h"
#include "GameSceneFixture.h"
#include "game/data/TaskProgress.h"
#include "game/ui/GameUtil.h"
#include "platform/engine/Application.h"

namespace {

using game::GameUtil;
using jx::LocalizedText;

// Singletons are reset before and after each test, so a language loaded in one test does not carry
// over into the next.
class TextsTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
  }
  void TearDown() override {
    // The reset comes before the base teardown, the reverse of the order in SetUp.
    jx::ResetSingletonsForTests();
    EngineTest::TearDown();
  }
};

TEST_F(TextsTest, BothTablesParseWithTheSameKeys) {
  // Parse hands back a table without loading it into the shared instance, so both languages can be
  // held side by side. A null result means the parse failed.
  auto en = LocalizedText::Parse(LocalizedText::kDefaultLanguage);
  auto zh = LocalizedText::Parse(LocalizedText::kChineseLanguage);
  ASSERT_NE(en, nullptr);
  ASSERT_NE(zh, nullptr);
  std::set<std::string> enKeys, zhKeys;
  for (const auto& [k, v] : *en) enKeys.insert(k);
  for (const auto& [k, v] : *zh) zhKeys.insert(k);
  // Comparing sets ignores the order of the entries and fails on a key missing from either side.
  EXPECT_EQ(enKeys, zhKeys);
  EXPECT_NE(en->at("tutorial.step1").find('\n'), std::string::npos) << "line breaks in a text";
}

TEST_F(TextsTest, EveryTaskOfTheLevelTableHasADescriptionInBothLanguages) {
  ASSERT_TRUE(game::TaskProgress::LoadTaskTable());
  // A task may fill several rows of the level table; the set checks its description once.
  std::set<int> ids;
  for (const auto& row : game::TaskProgress::TaskTable()) ids.insert(row[0]);
  for (const char* language : {LocalizedText::kDefaultLanguage, LocalizedText::kChineseLanguage}) {
    ASSERT_TRUE(LocalizedText::Instance()->Load(language));
    for (int id : ids)
      for (int count : {1, 7}) {
        // The counts 1 and 7 cover the singular and the plural of the unit words.
        const std::string text = GameUtil::FormatTaskText(id, count);
        // A missing description comes back as its key, so a text equal to the key means that the
        // table has no entry.
        EXPECT_NE(text, GameUtil::kTaskKeyPrefix + std::to_string(id)) << language << " lacks task " << id;
        // A brace left in the result is a token that was not replaced.
        EXPECT_EQ(text.find('{'), std::string::npos) << language << " " << id << ": " << text;
        const std::string& raw = LocalizedText::Instance()->get_Table()->at(GameUtil::kTaskKeyPrefix + std::to_string(id));
        // Some descriptions name no number, such as that of task 1037, so the count is looked for
        // only where the raw text has the token.
        if (raw.find("{count}") != std::string::npos) {
          EXPECT_NE(text.find(std::to_string(count)), std::string::npos) << text;
        }
      }
  }
}

TEST_F(TextsTest, UnitWordsFollowTheCount) {
  LocalizedText* texts = LocalizedText::Instance();
  // The expected strings below are English, so that table has to be loaded first.
  ASSERT_TRUE(texts->Load(LocalizedText::kDefaultLanguage));
  EXPECT_EQ(GameUtil::FormatTaskText(1001, 1), "Play 1 round");
  // The plural starts above 1: 30 gives "seconds", while 1 and 0 both give the singular.
  EXPECT_EQ(GameUtil::FormatTaskText(1001, 0), "Play 0 round") << "0 takes the singular";
  EXPECT_EQ(GameUtil::FormatTaskText(1040, 30), "Survive 30 seconds in one round");
  EXPECT_EQ(GameUtil::ApplyUnitWord("no token", "round", 5), "no token");
  // Every occurrence of the token is replaced, not just the first.
  EXPECT_EQ(GameUtil::ApplyUnitWord("{round} and {round}", "round", 2), "rounds and rounds");
  EXPECT_EQ(GameUtil::FormatTaskText(1037, 1), "Try our other game");
  EXPECT_EQ(GameUtil::FormatTaskText(999, 3), "task.999") << "a missing description shows its key";
}

TEST_F(TextsTest, DayStartIsLocalMidnightPlusTheFractionOfTheSecond) {
  const jx::DateTime midnight = jx::DateTime::FromParts(2026, 3, 14, 0, 0, 0, jx::DateTimeKind::Local);
  const jx::DateTime later = jx::DateTime::FromParts(2026, 3, 14, 13, 45, 30, jx::DateTimeKind::Local).AddMilliseconds(250);
  // 13:45:30.250 loses its hours, minutes and whole seconds but keeps the 0.25, so two calls on
  // the same day can differ by less than a second.
  EXPECT_DOUBLE_EQ(GameUtil::DayStartSeconds(later), GameUtil::DayStartSeconds(midnight) + 0.25);
  // 1773446400 is 20526 days of 86400 seconds after the start of 1970: midnight of that date with
  // no zone offset in it.
  EXPECT_DOUBLE_EQ(GameUtil::DayStartSeconds(midnight), 1773446400.0);
}

// The game loads the Chinese table on Chinese (6) and Simplified Chinese (40) systems only.
class LanguageChoiceTest : public testing_support::GameSceneTest,
                           public testing::WithParamInterface<std::pair<engine::SystemLanguage, const char*>> {
 protected:
  void SetUp() override {
    // Set before the base SetUp, because the table is chosen while the game starts there.
    engine::Application::OverrideSystemLanguage(GetParam().first);
    GameSceneTest::SetUp();
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    // The override is static and would outlive this test, so it is put back to English for those
    // that follow.
    engine::Application::OverrideSystemLanguage(engine::SystemLanguage::English);
  }
};

TEST_P(LanguageChoiceTest, PicksTheTable) {
  EXPECT_EQ(LocalizedText::Instance()->get_LoadedLanguage(), GetParam().second);
}

// Traditional Chinese is listed to show that it gets the default table, just as Japanese does.
INSTANTIATE_TEST_SUITE_P(
    Systems, LanguageChoiceTest,
    testing::Values(std::pair{engine::SystemLanguage::Chinese, LocalizedText::kChineseLanguage},
                    std::pair{engine::SystemLanguage::ChineseSimplified, LocalizedText::kChineseLanguage},
                    std::pair{engine::SystemLanguage::ChineseTraditional, LocalizedText::kDefaultLanguage},
                    std::pair{engine::SystemLanguage::Japanese, LocalizedText::kDefaultLanguage},
                    std::pair{engine::SystemLanguage::English, LocalizedText::kDefaultLanguage}));

}  // namespace
