/*
 * Checks how a difficulty tuning turns the current score into a level, attack interval, chest
 * distance and weighted random picks, and how the nine theme tunings are loaded. The score lives
 * in the game manager, so tests set it there before asking a config for a value. Weighted picks
 * are compared with an independent walk over the expected blocks using the same random seed. Two
 * derived fixtures cover loading: one reads the shipped tunings and checks their balance, the
 * other points the assets folder at a temporary one and writes faulty files into it.
 */
#include "game/data/DifficultyConfig.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "game/round/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"

using game::DifficultyConfig;

namespace {

// One candidate of a weighted pick: the value returned and how many of the equally likely draws
// belong to it. The order of blocks in a list matters, because it decides which draws map to which
// value.
struct Block {
  int value;
  int count;
};

class DifficultyConfigTest : public testing_support::DataTest {
 protected:
  // The score is the game manager's, as in a round.
  void SetScore(int s) {
    // The manager is created on first use only, so a test can still query a config before any
    // manager exists. Later calls reuse the same one.
    if (!game::GameManager::Instance()) engine::GameObject::Create("GameManager")->AddComponent<game::GameManager>();
    game::GameManager::Instance()->SetScore(s);
  }

  // Over many seeds: the pick makes exactly one Random.Range(0, total) draw and returns the
  // candidate whose block holds that draw.
  static void ExpectBlocks(const std::function<int()>& pick, const std::vector<Block>& blocks) {
    // The blocks lie end to end over 0 to total - 1. With counts 90 and 10 the total is 100: a
    // draw of 95 is past the first block, becomes 5 after subtracting 90, and lands in the second.
    int total = 0;
    for (const Block& b : blocks) total += b.count;
    std::set<int> seen;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
      engine::Random::InitState(seed);
      int draw = engine::Random::Range(0, total);
      // This is the raw value that follows exactly one ranged draw. If the pick drew twice, or not
      // at all, the generator would stand elsewhere and the comparison below would fail.
      const std::uint32_t after = engine::Random::NextUInt();
      int expected = -1;
      for (const Block& b : blocks) {
        if (draw < b.count) {
          expected = b.value;
          break;
        }
        draw -= b.count;
      }
      // Seeding again gives the pick the same stream that the expected value was computed from.
      engine::Random::InitState(seed);
      const int got = pick();
      ASSERT_EQ(got, expected) << "seed " << seed;
      ASSERT_EQ(engine::Random::NextUInt(), after) << "more than one draw, seed " << seed;
      seen.insert(got);
    }
    for (const Block& b : blocks) {
      // Only blocks of 10 or more must turn up within the 300 seeds. A block of 1 in 81 could be
      // missed by chance, and a block of 0 can't be drawn.
      if (b.count >= 10) {
        EXPECT_TRUE(seen.count(b.value)) << "never drew " << b.value;
      }
    }
  }
};

TEST_F(DifficultyConfigTest, ScoreLevelIsTheTruncatedQuotientAndZeroWithoutAStep) {
  DifficultyConfig cfg;
  EXPECT_EQ(cfg.ScoreLevel(), 0);  // no game manager: score 0
  // The default step is 50 points, so 99 / 50 truncates to 1 and 5000 gives level 100 without a
  // cap.
  for (auto [score, level] : {std::pair{0, 0}, {49, 0}, {50, 1}, {99, 1}, {100, 2}, {5000, 100}}) {
    SetScore(score);
    EXPECT_EQ(cfg.ScoreLevel(), level) << score;
  }
  // A step of 0 must not reach the division; the level is 0 although the score is still 5000 here.
  cfg.ScorePerLevel = 0;
  EXPECT_EQ(cfg.ScoreLevel(), 0);
}

TEST_F(DifficultyConfigTest, HitPicksFollowTheFloorOfOnesAndTheCapOfTwos) {
  // One row: an optional change to the default tuning, the score, the monster type passed to
  // PickHits, and the expected block sizes for one and two hits. Type 1 reads the Right fields and
  // type 2 the Left fields.
  struct Case {
    const char* what;
    std::function<void(DifficultyConfig&)> tune;
    int score;
    int type;
    int ones;
    int twos;
  };
  // Ones never go below 80 but have no such cap above, as the 120 row shows; twos stay within 0 to
  // 20. In the left row a score of 100 is level 2, so twos are 3 + 2 * 1 = 5. Type 3 gets 80 and 1
  // at score 0.
  const Case cases[] = {
      {"defaults, level 0", nullptr, 0, 1, 90, 10},
      {"defaults, level 1", nullptr, 50, 1, 80, 20},
      {"defaults, level 100", nullptr, 5000, 2, 80, 20},
      {"ones base 10 stays at the floor", [](DifficultyConfig& c) { c.RightOnesBase = 10, c.RightOnesStep = 0; },
       0, 1, 80, 10},
      {"twos base 50 is capped", [](DifficultyConfig& c) { c.RightTwosBase = 50; }, 0, 1, 90, 20},
      {"twos base -5 gives none", [](DifficultyConfig& c) { c.RightTwosBase = -5, c.RightTwosStep = 0; },
       5000, 1, 80, 0},
      {"left reads the left fields",
       [](DifficultyConfig& c) { c.LeftOnesBase = 120, c.LeftOnesStep = 0, c.LeftTwosBase = 3, c.LeftTwosStep = 1; },
       100, 2, 120, 5},
      {"special", nullptr, 0, 3, 80, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh config per row keeps one row's changes out of the next.
    DifficultyConfig cfg;
    // Rows with nullptr hold an empty function, which must not be called.
    if (c.tune) c.tune(cfg);
    SetScore(c.score);
    ExpectBlocks([&] { return cfg.PickHits(c.type); }, {{1, c.ones}, {2, c.twos}});
  }
  // Steps so large that the entry counts leave the integer range still give one-hit monsters.
  DifficultyConfig huge;
  // Score 5000 is level 100, and 100 * 2000000000 is far beyond a 32-bit int. A wrapped result
  // could turn the negative twos count positive; clamped correctly it is 0, leaving only one-hit
  // entries to draw.
  huge.RightOnesStep = 2000000000, huge.RightTwosStep = -2000000000;
  SetScore(5000);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(huge.PickHits(1), 1);
}

TEST_F(DifficultyConfigTest, DirectionTypeAndRewardPicksUseTheirBlocksInOrder) {
  DifficultyConfig cfg;
  // The default path weights are 100 and 0, so direction 1 can't come up until a weight is set.
  ExpectBlocks([&] { return cfg.PickDirection(); }, {{0, 100}, {1, 0}});
  ExpectBlocks([&] { return cfg.PickMonsterType(); }, {{1, 50}, {2, 50}});
  cfg.PathRightWeight = 30, cfg.PathLeftWeight = 70;
  ExpectBlocks([&] { return cfg.PickDirection(); }, {{0, 30}, {1, 70}});
  cfg.RightMonsterWeight = -20, cfg.LeftMonsterWeight = 40;  // negative counts as 0
  ExpectBlocks([&] { return cfg.PickMonsterType(); }, {{1, 0}, {2, 40}});
  cfg.ShieldWeight = 10, cfg.ExtraHeartWeight = 20, cfg.AutoRunWeight = 30, cfg.OneSideWeight = 40;
  // The shield, reward 4, comes first, ahead of rewards 1 to 3. The blocks end at 10, 30, 60 and
  // 100, so a draw of 35 falls in the third and gives reward 2. Reordering them would change the
  // result for a given seed.
  ExpectBlocks([&] { return cfg.PickChestReward(); }, {{4, 10}, {1, 20}, {2, 30}, {3, 40}});
  cfg.ShieldWeight = 0, cfg.ExtraHeartWeight = 0, cfg.AutoRunWeight = 0, cfg.OneSideWeight = 5;
  for (int i = 0; i < 50; ++i) EXPECT_EQ(cfg.PickChestReward(), 3);
}

TEST_F(DifficultyConfigTest, APickWithNothingToDrawGivesTheFirstCandidateAndLogsOnce) {
  DifficultyConfig cfg;  // reward weights all 0 by default
  // The left path weight is 0 by default, so clearing the right one leaves no direction to draw.
  cfg.PathRightWeight = 0;
  cfg.RightMonsterWeight = -1, cfg.LeftMonsterWeight = 0;
  // Turning the echo off doesn't stop the capture, which the line count below depends on.
  engine::Debug::SetEcho(false);
  // Three passes over three picks make nine calls, yet each pick may report the problem only on
  // its first.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cfg.PickChestReward(), 4);
    EXPECT_EQ(cfg.PickDirection(), 0);
    EXPECT_EQ(cfg.PickMonsterType(), 1);
  }
  engine::Debug::SetEcho(true);
  int lines = 0;
  for (const auto& e : engine::Debug::Captured())
    if (e.text.find("has no positive weight") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 3);  // one per pick, not one per call
  EXPECT_TRUE(engine::Debug::Contains("PickChestReward"));
}

TEST_F(DifficultyConfigTest, AttackIntervalShrinksPerLevelDownToTheMinimum) {
  DifficultyConfig cfg;
  // The defaults start at 2.5 seconds and lose 0.5 per level. Score 150 is level 3 and gives 1.0;
  // level 4 would give 0.5, which is raised to the minimum of 0.8.
  for (auto [score, seconds] : {std::pair{0, 2.5f}, {99, 2.0f}, {100, 1.5f}, {149, 1.5f}, {150, 1.0f},
                                {200, 0.8f}, {5000, 0.8f}}) {
    SetScore(score);
    EXPECT_FLOAT_EQ(cfg.GetAttackInterval(), seconds) << score;
  }
}

TEST_F(DifficultyConfigTest, ChestDistanceExcludesTheMaximumAndEqualBoundsGiveTheMinimum) {
  DifficultyConfig cfg;
  EXPECT_EQ(cfg.RollChestDistance(), 0);
  cfg.ChestDistanceMin = 3, cfg.ChestDistanceMax = 6;
  std::set<int> seen;
  // The maximum is exclusive, so bounds 3 and 6 can give only 3, 4 or 5, and 200 rolls are enough
  // to see all three.
  for (int i = 0; i < 200; ++i) seen.insert(cfg.RollChestDistance());
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  cfg.ChestDistanceMax = 3;
  // Bounds 3 and 3 leave an empty half-open range, which must still give 3.
  EXPECT_EQ(cfg.RollChestDistance(), 3);
}

// The nine shipped tunings.
class ShippedTuningTest : public DifficultyConfigTest {
 protected:
  void SetUp() override {
    DifficultyConfigTest::SetUp();
    // All nine configs are components of one game object, in theme order: index t is theme t.
    configs_ = DifficultyConfig::AddThemeConfigs(*engine::GameObject::Create("Difficulty"));
  }
  // Sums the two-hit entries of both sides, each clamped to 0 to 20 like the picks themselves, so
  // the result is at most 40. A base and step of 10 on both sides give 20 at level 0 and 40 from
  // level 1.
  static int Twos(const DifficultyConfig& c, int level) {
    return std::clamp(c.RightTwosBase + level * c.RightTwosStep, 0, 20) +
           std::clamp(c.LeftTwosBase + level * c.LeftTwosStep, 0, 20);
  }
  // Leaves the game manager at the given score as a side effect. Comparing two calls still works,
  // since each reads its interval right after setting its own score.
  float IntervalAt(const DifficultyConfig& c, int score) {
    SetScore(score);
    return c.GetAttackInterval();
  }
  std::vector<engine::Ref<DifficultyConfig>> configs_;
};

TEST_F(ShippedTuningTest, NineThemesLoadWithoutComplaint) {
  ASSERT_EQ(configs_.size(), 9u);
  // A problem while loading would be logged with this name, so its absence means the file was
  // accepted.
  EXPECT_FALSE(engine::Debug::Contains("DifficultyConfig"));
  EXPECT_EQ(configs_[0]->gameObject()->GetComponents<DifficultyConfig>().size(), 9u);
  // Read from the file, not the defaults.
  EXPECT_NE(configs_[0]->ChestDistanceMax, DifficultyConfig().ChestDistanceMax);
}

TEST_F(ShippedTuningTest, EveryThemeCanDrawEveryPickAndGivesAChestEveryFewMonsters) {
  for (size_t t = 0; t < configs_.size(); ++t) {
    SCOPED_TRACE("theme " + std::to_string(t));
    const DifficultyConfig& c = *configs_[t];
    // Only the sum of the path weights must be positive, so a theme may use a single path, while
    // both monster types are required to appear.
    EXPECT_GT(c.PathRightWeight + c.PathLeftWeight, 0);
    EXPECT_GT(c.RightMonsterWeight, 0);
    EXPECT_GT(c.LeftMonsterWeight, 0);
    for (int w : {c.ShieldWeight, c.ExtraHeartWeight, c.AutoRunWeight, c.OneSideWeight}) EXPECT_GT(w, 0);
    EXPECT_GT(c.ScorePerLevel, 0);
    EXPECT_GE(c.ChestDistanceMin, 2);
    // Equal bounds would be legal but fix the distance; as the maximum is exclusive, it must
    // exceed the minimum by 2 to give two different distances.
    EXPECT_GT(c.ChestDistanceMax, c.ChestDistanceMin);
    EXPECT_LE(c.ChestDistanceMax, 20);
    EXPECT_GT(c.MinInterval, 0.5f);
    EXPECT_GT(c.MeterMax, 0.0f);
    EXPECT_GT(c.MeterRate, 0.0f);
    EXPECT_GE(c.TurnChance, 0);
    EXPECT_LE(c.TurnChance, 100);
  }
}

TEST_F(ShippedTuningTest, DifficultyRisesWithTheScoreAndWithTheTheme) {
  for (size_t t = 0; t < configs_.size(); ++t) {
    SCOPED_TRACE("theme " + std::to_string(t));
    const DifficultyConfig& c = *configs_[t];
    // Visibly: a second less to react and more two-hit monsters within a few hundred points.
    EXPECT_GE(IntervalAt(c, 0) - IntervalAt(c, 600), 1.0f);
    // The division repeats the level rule: with 50 points per level, 600 points are level 12.
    EXPECT_GT(Twos(c, 600 / c.ScorePerLevel), Twos(c, 0));
    for (int score = 0; score < 1000; score += 50) EXPECT_GE(IntervalAt(c, score), IntervalAt(c, score + 50));
    // Theme 0 has no predecessor, and t - 1 would wrap around for an unsigned index.
    if (t == 0) continue;
    const DifficultyConfig& easier = *configs_[t - 1];
    EXPECT_LE(c.ScorePerLevel, easier.ScorePerLevel);
    EXPECT_GE(c.MeterRate, easier.MeterRate);
    // Both themes are compared at the same score, not the same level, because a later theme may
    // need fewer points per level.
    for (int score = 0; score <= 1000; score += 25) {
      EXPECT_LE(IntervalAt(c, score), IntervalAt(easier, score)) << score;
      EXPECT_GE(Twos(c, score / c.ScorePerLevel), Twos(easier, score / easier.ScorePerLevel)) << score;
    }
  }
}

// Tuning files that must be refused as a whole.
class DamagedTuningTest : public DifficultyConfigTest {
 protected:
  void SetUp() override {
    DifficultyConfigTest::SetUp();
    folder_ = testing_support::MakeTempFolder("assets");
    engine::Resources::SetAssetsFolder(folder_);
  }
  // The base teardown runs first and takes the assets folder setting off this directory before it
  // is deleted. The error code overload keeps a failed delete from throwing.
  void TearDown() override {
    DifficultyConfigTest::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // loader opens the file.
  void Write(const std::string& text) { std::ofstream(folder_ / "difficulty.json") << text; }
  // Builds a file with n themes in which only the first has custom content. Themes(3) gives
  // {"themes": [{}, {}, {}]}. With n = 9 the count is right, so whatever is wrong lies in the
  // first entry.
  static std::string Themes(int n, const std::string& first = "{}") {
    std::string s = "{\"themes\": [" + first;
    for (int i = 1; i < n; ++i) s += ", {}";
    return s + "]}";
  }
  std::filesystem::path folder_;
};

TEST_F(DamagedTuningTest, ADamagedFileIsLoggedAndEveryThemeKeepsTheDefaults) {
  // Each row pairs a fragment of the expected log line with the file's text; an empty text means
  // no file at all. 4294967296 is 2 to the power 32, which would become 0 if cut to 32 bits
  // instead of being refused, and 1e300 doesn't fit a float.
  const std::pair<const char*, std::string> cases[] = {
      {"is missing", ""},
      {"is not valid JSON", "{\"themes\": [ {\"TurnChance\": 3,"},
      {"has no \"themes\" list", "[1, 2, 3]"},
      {"lists 8 themes", Themes(8)},
      {"unknown key 'TurnChanse'", Themes(9, "{\"TurnChanse\": 5}")},
      {"'ScorePerLevel' is not an integer", Themes(9, "{\"ScorePerLevel\": 12.5}")},
      {"'ShieldWeight' is out of range", Themes(9, "{\"ShieldWeight\": 4294967296}")},
      {"'MeterRate' is not a number", Themes(9, "{\"MeterRate\": \"fast\"}")},
      {"'MeterMax' is out of range", Themes(9, "{\"MeterMax\": 1e300}")},
      {"ChestDistanceMax below ChestDistanceMin", Themes(9, "{\"ChestDistanceMin\": 5, \"ChestDistanceMax\": 2}")},
      {"theme 0 is not an object", Themes(9, "7")},
  };
  engine::Debug::SetEcho(false);
  for (const auto& [why, text] : cases) {
    SCOPED_TRACE(why);
    // Removes the previous row's file, so the row without text really finds none.
    std::filesystem::remove(folder_ / "difficulty.json");
    if (!text.empty()) Write(text);
    engine::Debug::ClearCaptured();
    auto configs = DifficultyConfig::AddThemeConfigs(*engine::GameObject::Create("Difficulty"));
    ASSERT_EQ(configs.size(), 9u);
    EXPECT_TRUE(engine::Debug::Contains(why));
    EXPECT_TRUE(engine::Debug::Contains("every theme uses the default tuning"));
    // One bad entry rejects the whole file: even the theme with readable values falls back. In the
    // chest row the maximum is 0 again, not the 2 from the file.
    for (const auto& c : configs) {
      EXPECT_EQ(c->TurnChance, 10);
      EXPECT_EQ(c->ScorePerLevel, 50);
      EXPECT_EQ(c->ChestDistanceMax, 0);
      EXPECT_FLOAT_EQ(c->MeterMax, 100.0f);
    }
  }
  engine::Debug::SetEcho(true);
}

TEST_F(DamagedTuningTest, AbsentFieldsKeepTheirDefaults) {
  // The whole number 1 is accepted for the float field MeterRate, whereas a fraction is refused
  // for an integer field.
  Write(Themes(9, "{\"TurnChance\": 33, \"MeterRate\": 1}"));
  auto configs = DifficultyConfig::AddThemeConfigs(*engine::GameObject::Create("Difficulty"));
  EXPECT_FALSE(engine::Debug::Contains("DifficultyConfig"));
  EXPECT_EQ(configs[0]->TurnChance, 33);
  EXPECT_FLOAT_EQ(configs[0]->MeterRate, 1.0f);
  EXPECT_EQ(configs[0]->ScorePerLevel, 50);
  // Theme 1 is an empty object, so the values given for theme 0 must not carry over to it.
  EXPECT_EQ(configs[1]->TurnChance, 10);
}

}  // namespace
