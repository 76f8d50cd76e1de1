/*
 * Checks how the game manager settles a broken combo, gates scoring by game state, flips the
 * direction and resets a round. The tests write its fields directly, then read the score, the task
 * counter and the stored stats.
 */
#include "GameSceneFixture.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class GameManagerTest : public GameSceneTest {};

struct ComboBreak {
  int combo;
  int bonus;
  std::vector<int> tasks;  // ids counted once
  std::vector<int> notCounted;
};

TEST_F(GameManagerTest, ComboBreakCountsTasksAndPaysBonusByLength) {
  // Rows sit on both sides of each limit: tasks start counting at 4, 6, 11, 16 and 21, bonuses at
  // 5, 10 and 20. So a combo of 10 pays 5 but leaves 1043 uncounted until 11.
  const ComboBreak cases[] = {
      {3, 0, {}, {1041, 1050}},
      {4, 0, {1041, 1050}, {1042}},
      {5, 2, {1041, 1050}, {1042}},
      {6, 2, {1042, 1051}, {1043}},
      {9, 2, {1041, 1042}, {1043}},
      {10, 5, {1042}, {1043}},
      {11, 5, {1043, 1052}, {1063}},
      {16, 5, {1063}, {1064}},
      {19, 5, {1063}, {1064}},
      {20, 10, {1063}, {1064}},
      {21, 10, {1041, 1050, 1042, 1051, 1043, 1052, 1063, 1064}, {}},
  };
  gm().State = Playing;
  for (const ComboBreak& c : cases) {
    for (int id : c.tasks) {
      // Zeroes the counter too, so each id is judged by one break alone.
      FocusTask(id);
      gm().Combo = c.combo;
      gm().SetCombo(0);
      EXPECT_EQ(Counter(), 1) << "combo " << c.combo << " task " << id;
    }
    for (int id : c.notCounted) {
      FocusTask(id);
      gm().Combo = c.combo;
      gm().SetCombo(0);
      EXPECT_EQ(Counter(), 0) << "combo " << c.combo << " task " << id;
    }
    // The breaks above have already paid their bonuses into the score.
    gm().Score = 0;
    gm().Combo = c.combo;
    gm().SetCombo(0);
    EXPECT_EQ(gm().Score, c.bonus) << "combo " << c.combo;
    EXPECT_EQ(gm().Combo, 0);
  }
}

TEST_F(GameManagerTest, RisingComboReportsNothing) {
  gm().State = Playing;
  FocusTask(1041);
  // Passes every limit on the way up; only the drop to zero settles.
  for (int c = 1; c <= 30; ++c) gm().SetCombo(c);
  EXPECT_EQ(Counter(), 0);
  EXPECT_EQ(gm().Score, 0);
}

TEST_F(GameManagerTest, ScoreInTutorialChangesNothingStored) {
  gm().State = Tutorial;
  FocusTask(1018);
  gm().AddScore(7);
  EXPECT_EQ(gm().Score, 0);
  EXPECT_EQ(Counter(), 0);
  EXPECT_EQ(stats().GetBestScore(), 0);
  gm().State = Playing;
  gm().AddScore(7);
  EXPECT_EQ(gm().Score, 7);
  EXPECT_EQ(Counter(), 7);
  EXPECT_EQ(stats().GetBestScore(), 7);
}

TEST_F(GameManagerTest, OtherDirectionAndResetRound) {
  gm().Direction = 0;
  EXPECT_EQ(gm().OtherDirection(), 1);
  gm().Direction = 1;
  EXPECT_EQ(gm().OtherDirection(), 0);
  gm().Kills = 5;
  gm().ResetRound();
  EXPECT_EQ(gm().Kills, 0);
  // Reading Config through the manager after a reset needs a new one first.
  EXPECT_EQ(gm().Config.get(), nullptr);
}

}  // namespace
