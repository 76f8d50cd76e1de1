/*
 * Checks the player's stored values: their defaults, their survival across a relaunch, and the
 * rules for best score, character and theme choice, and counters. LocalStats writes through to
 * PlayerPrefs, which the tests also read or fill directly to see exactly what is stored. A stored
 * choice is separate from the value resolved for the current run, which isn't saved. The static
 * hooks for reporting scores and counting unlocked content are set by the tests that need them.
 */
#include "game/data/LocalStats.h"

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"

using engine::PlayerPrefs;
using game::LocalStats;

namespace {

class LocalStatsTest : public testing_support::DataTest {
 protected:
  // Looks the singleton up on each call, because a relaunch resets it. A reference taken before
  // Relaunch must not be used afterwards.
  LocalStats& stats() {
    LocalStats* s = LocalStats::Instance();
    EXPECT_NE(s, nullptr);
    return *s;
  }
};

TEST_F(LocalStatsTest, AFreshInstallationReadsTheDefaults) {
  LocalStats& s = stats();
  EXPECT_EQ(s.GetBestScore(), 0);
  EXPECT_TRUE(s.GetSoundOn());
  EXPECT_EQ(s.GetCurrentLevel(), 1);
  EXPECT_EQ(s.GetTaskCounter(), 0);
  EXPECT_EQ(s.GetCharacter(), 0);
  EXPECT_EQ(s.GetTheme(), 0);
  EXPECT_EQ(s.GetSeenCharacters(), 1);
  EXPECT_EQ(s.GetSeenThemes(), 1);
  EXPECT_TRUE(s.GetSpecialTipPending());
  EXPECT_TRUE(s.GetRewardedIntroPending());
  EXPECT_EQ(s.GetRoundsPlayed(), 0);
  EXPECT_EQ(s.GetMonstersDefeated(), 0);
  EXPECT_EQ(s.GetSpecialsDefeated(), 0);
  EXPECT_EQ(s.GetTutorialDay(), 0);
  EXPECT_EQ(s.get_Character(), 0);
  EXPECT_EQ(s.get_Theme(), 0);
  // Reading a default must not write it, so no key may exist after all the getters have run.
  for (const char* key : LocalStats::kKeys) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(LocalStatsTest, EveryValueComesBackAfterARelaunchUnderItsOwnKey) {
  // A set drops duplicates, so equal sizes prove that no two values share a key.
  const std::set<std::string> distinct(LocalStats::kKeys.begin(), LocalStats::kKeys.end());
  EXPECT_EQ(distinct.size(), LocalStats::kKeys.size());
  {
    LocalStats& s = stats();
    // Each value differs from its default, and the numbers differ from one another, so both a
    // value that wasn't saved and two swapped keys would show after the relaunch.
    s.SubmitBest(321);
    s.SetSoundOn(false);
    s.SetCurrentLevel(17);
    s.SetTaskCounter(4);
    s.SetCharacter(-1);
    s.SetTheme(5);
    s.SetSeenCharacters(3);
    s.SetSeenThemes(2);
    s.SetSpecialTipPending(false);
    s.SetRewardedIntroPending(false);
    s.SetRoundsPlayed(40);
    s.SetMonstersDefeated(900);
    s.SetSpecialsDefeated(12);
    s.SetTutorialDay(1700000000);
  }
  Relaunch();
  LocalStats& s = stats();
  EXPECT_EQ(s.GetBestScore(), 321);
  EXPECT_FALSE(s.GetSoundOn());
  EXPECT_EQ(s.GetCurrentLevel(), 17);
  EXPECT_EQ(s.GetTaskCounter(), 4);
  EXPECT_EQ(s.GetCharacter(), -1);
  EXPECT_EQ(s.GetTheme(), 5);
  EXPECT_EQ(s.GetSeenCharacters(), 3);
  EXPECT_EQ(s.GetSeenThemes(), 2);
  EXPECT_FALSE(s.GetSpecialTipPending());
  EXPECT_FALSE(s.GetRewardedIntroPending());
  EXPECT_EQ(s.GetRoundsPlayed(), 40);
  EXPECT_EQ(s.GetMonstersDefeated(), 900);
  EXPECT_EQ(s.GetSpecialsDefeated(), 12);
  EXPECT_EQ(s.GetTutorialDay(), 1700000000);
  // The texts themselves are what an installation keeps; booleans are 1 and 0.
  EXPECT_EQ(PlayerPrefs::GetInt("player.best_score"), 321);
  EXPECT_EQ(PlayerPrefs::GetInt("player.level"), 17);
  // The fallback of 7 tells a stored 0 apart from a key that is absent.
  EXPECT_EQ(PlayerPrefs::GetInt("player.sound_on", 7), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("player.tutorial_day"), 1700000000);
  // The run values are not stored: a new launch starts from 0.
  EXPECT_EQ(s.get_Character(), 0);
}

TEST_F(LocalStatsTest, SubmitBestKeepsTheLargerAndReportsTheStoredBestEveryTime) {
  std::vector<int> reported;
  // The hook is static and captures a local vector by reference, so it has to be cleared before
  // this test returns.
  LocalStats::ReportBestScore = [&](int best) { reported.push_back(best); };
  LocalStats& s = stats();
  s.SubmitBest(0);  // equal to the default: nothing stored
  EXPECT_FALSE(PlayerPrefs::HasKey(LocalStats::kKeys[0]));
  s.SubmitBest(-5);
  EXPECT_FALSE(PlayerPrefs::HasKey(LocalStats::kKeys[0]));
  s.SubmitBest(40);
  s.SubmitBest(25);
  s.SubmitBest(40);
  s.SubmitBest(41);
  EXPECT_EQ(s.GetBestScore(), 41);
  // One report per submission, carrying the best after it: 0 and -5 report 0, then 40, 25 and 40
  // report 40, and 41 reports 41.
  EXPECT_EQ(reported, (std::vector<int>{0, 0, 40, 40, 40, 41}));
  LocalStats::ReportBestScore = nullptr;
  s.SubmitBest(50);  // nothing wired to report to
  EXPECT_EQ(s.GetBestScore(), 50);
}

TEST_F(LocalStatsTest, ARandomChoiceDrawsAnUnlockedOneEachResolution) {
  LocalStats::CountUnlockedCharacters = [] { return 3; };
  LocalStats::CountUnlockedThemes = [] { return 5; };
  LocalStats& s = stats();
  s.SetCharacter(LocalStats::kRandomChoice);
  s.SetTheme(LocalStats::kRandomChoice);
  std::set<int> characters, themes;
  for (std::uint64_t seed = 1; seed <= 100; ++seed) {
    // Draws the expected character first and then seeds again, so ResolveCharacter must make that
    // same draw from 0 up to but not including the unlocked count of 3.
    engine::Random::InitState(seed);
    const int expected = engine::Random::Range(0, 3);
    engine::Random::InitState(seed);
    const int c = s.ResolveCharacter();
    EXPECT_EQ(c, expected);
    EXPECT_EQ(s.get_Character(), c);
    EXPECT_EQ(s.GetCharacter(), -1);  // the stored choice stays "random"
    characters.insert(c);
    // The theme uses the stream after the character's draw, so only the set of results is checked,
    // not the value for each seed.
    const int t = s.ResolveTheme();
    EXPECT_EQ(s.get_Theme(), t);
    themes.insert(t);
  }
  EXPECT_EQ(characters, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(themes, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(LocalStatsTest, AStoredChoiceIsUsedAsItIs) {
  LocalStats::CountUnlockedCharacters = [] { return 3; };
  LocalStats& s = stats();
  s.SetCharacter(7);  // beyond the unlocked count: not compared
  s.SetTheme(2);
  EXPECT_EQ(s.ResolveCharacter(), 7);
  EXPECT_EQ(s.ResolveTheme(), 2);
  EXPECT_EQ(s.get_Character(), 7);
  EXPECT_EQ(s.get_Theme(), 2);
  // Without the catalogues wired, only the first one counts as unlocked.
  s.SetCharacter(-1);
  LocalStats::CountUnlockedCharacters = nullptr;
  EXPECT_EQ(s.ResolveCharacter(), 0);
  // A count of 0 would leave nothing to draw from; the first character is still the answer.
  LocalStats::CountUnlockedCharacters = [] { return 0; };
  EXPECT_EQ(s.ResolveCharacter(), 0);
}

// A choice outside the content (a damaged or hand-edited store) would give a round without tiles
// or an invisible player: it reads as the default, says so once, and stays stored as it was.
TEST_F(LocalStatsTest, AStoredChoiceOutOfRangeReadsAsTheDefaultWithOneWarning) {
  struct Case {
    const char* key;
    int stored;
  };
  // Themes 0 to 8 and characters 0 to 31 are valid, as is -1 for a random choice. That is why the
  // small negative cases use -3 and the upper ones start at 9 and 32.
  const Case cases[] = {{"player.theme", 9}, {"player.theme", -3},     {"player.theme", INT_MIN},
                        {"player.character", 32}, {"player.character", -3}, {"player.character", INT_MAX}};
  for (const Case& c : cases) {
    // Writes to the store directly, bypassing the setters, as a damaged store would look at
    // launch.
    PlayerPrefs::SetInt(c.key, c.stored);
    // The relaunch gives a new LocalStats that hasn't warned yet. The log is cleared after it and
    // before the first read, so only this row's warning is counted.
    Relaunch();
    engine::Debug::ClearCaptured();
    LocalStats& s = stats();
    const bool theme = std::string(c.key) == "player.theme";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(theme ? s.GetTheme() : s.GetCharacter(), 0) << c.key << " " << c.stored;
    // With the three reads above this is the fourth use of the bad value, and still only one
    // warning is allowed.
    EXPECT_EQ(theme ? s.ResolveTheme() : s.ResolveCharacter(), 0) << c.key << " " << c.stored;
    int warnings = 0;
    for (const auto& e : engine::Debug::Captured())
      if (e.text.find(c.key) != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1) << c.key << " " << c.stored;
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), c.stored);
    // Leaves no bad value behind for the next row or for the range check after the loop.
    PlayerPrefs::DeleteKey(c.key);
  }
  // The edges of the range are choices like any other.
  LocalStats& s = stats();
  s.SetTheme(8);
  s.SetCharacter(31);
  EXPECT_EQ(s.ResolveTheme(), 8);
  EXPECT_EQ(s.ResolveCharacter(), 31);
}

TEST_F(LocalStatsTest, StatisticsCountUpAndStopAtTheLargestInteger) {
  LocalStats& s = stats();
  EXPECT_EQ(s.AddRoundPlayed(), 1);
  EXPECT_EQ(s.AddRoundPlayed(), 2);
  EXPECT_EQ(s.AddMonstersDefeated(), 1);
  EXPECT_EQ(s.AddSpecialDefeated(), 1);
  EXPECT_EQ(s.GetRoundsPlayed(), 2);
  // One more than INT_MAX would overflow a signed int, so the counter has to stay where it is.
  s.SetMonstersDefeated(INT_MAX);
  EXPECT_EQ(s.AddMonstersDefeated(), INT_MAX);
}

}  // namespace
