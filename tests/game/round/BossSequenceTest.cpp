#include "GameSceneFixture.h"

#include "game/round/EnemySpawner.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class BossSequenceTest : public GameSceneTest {
 protected:
  // A round whose third pending row is the stage's first special monster; the player taps up
  // to it, and its first pattern is drawn.
  void SetUp() override {
    GameSceneTest::SetUp();
    stats().SetSpecialTipPending(false);
    gm().Enemies->SinceSpecial = 49;  // two more monsters, then the special is due
    StartMonsterRound();
    gm().State = Playing;
    ASSERT_GE(stage().PendingRows.size(), 3u);
    special_ = stage().PendingRows[2];
    ASSERT_EQ(special_->Monster->Type, Special);
    TapRight();
    TapRight();
    ASSERT_EQ(next(), special_.get());
    ASSERT_TRUE(seq().Pattern);
  }
  BossSequence& seq() { return *special_->Sequence; }
  // Taps the rest of the current pattern.
  void TapPattern() {
    const size_t n = seq().Pattern->size();
    for (size_t i = static_cast<size_t>(seq().Progress); i < n; ++i) TapRight();
  }

  engine::Ref<RowData> special_;
};

TEST_F(BossSequenceTest, TwoPatternsClearTheFirstSpecialOfAStage) {
  EXPECT_EQ(seq().Repeats, 2);
  const int score = gm().Score;
  const std::vector<bool> first = *seq().Pattern;
  EXPECT_GE(first.size(), 4u);
  EXPECT_LE(first.size(), 5u);
  TapPattern();
  EXPECT_FALSE(seq().Pattern);  // the next one comes a moment later
  EXPECT_EQ(seq().Repeats, 1);
  EXPECT_EQ(next(), special_.get());
  Frames(20);
  ASSERT_TRUE(seq().Pattern);
  TapPattern();
  EXPECT_NE(next(), special_.get());
  EXPECT_EQ(gm().Score, score + 10);
  EXPECT_EQ(stats().GetSpecialsDefeated(), 1);
  EXPECT_FALSE(stats().GetSpecialTipPending());
  Frames(1);
  EXPECT_FALSE(special_);  // a special is not pooled
}

TEST_F(BossSequenceTest, AWrongTapStartsThePatternAgainFromItsFirstElement) {
  const std::vector<bool> pattern = *seq().Pattern;
  TapRight();
  TapRight();
  EXPECT_EQ(seq().Progress, 2);
  TapWrong();
  EXPECT_EQ(seq().Progress, 0);
  EXPECT_EQ(*seq().Pattern, pattern);  // the same pattern, not a new one
  EXPECT_EQ(seq().Repeats, 2);
  TapPattern();
  EXPECT_EQ(seq().Repeats, 1);
}

TEST_F(BossSequenceTest, LaterSpecialsOfAStageTakeMoreRepeats) {
  const std::pair<int, float> cases[] = {{1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {9, 4}};
  for (auto [placed, repeats] : cases) {
    gm().Enemies->Specials = placed;
    seq().Configure();
    EXPECT_EQ(seq().Repeats, repeats) << placed << " specials placed";
  }
}

TEST_F(BossSequenceTest, AFullMeterKillsThroughTheShield) {
  player()->StartShield();
  ASSERT_TRUE(gm().Shield);
  seq().Meter = seq().MeterMax - seq().MeterRate / 2;
  Frames(1);
  EXPECT_LE(player()->get_Health(), 0);
  EXPECT_EQ(gm().State, Dead);
  EXPECT_FALSE(seq().Active);
}

}  // namespace
