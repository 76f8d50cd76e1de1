#include "GameSceneFixture.h"

#include "platform/engine/Input.h"
#include "platform/engine/Resources.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class TapTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartMonsterRound();
    for (size_t i = 0; i < 8; ++i) SetPiece(i, Right, 1);
  }
};

TEST_F(TapTest, TapsOutsidePlayStatesChangeNothing) {
  for (int state : {Idle, Dead, Paused}) {
    gm().State = state;
    RowData* before = next();
    const int hits = before->Monster->Hits;
    round().OnInput(Direction::Right);
    EXPECT_EQ(next(), before) << state;
    EXPECT_EQ(before->Monster->Hits, hits);
    EXPECT_EQ(gm().State, state);
  }
}

TEST_F(TapTest, FirstTapInReadyIsHandledThenPlaying) {
  ASSERT_EQ(gm().State, Ready);
  RowData* first = next();
  Tap(Direction::Right);
  EXPECT_NE(next(), first);
  EXPECT_EQ(gm().State, Playing);
  EXPECT_EQ(player()->RowIndex, first->Index);
}

TEST_F(TapTest, QuickTapWindowIsStrictlyBelowThreeTenths) {
  Tap(Direction::Right);  // slow: the window was closed by the stage reset
  EXPECT_EQ(gm().Combo, 0);
  Frames(1, 0.28f);
  Tap(Direction::Right);
  EXPECT_EQ(gm().Combo, 1);
  Frames(1, 0.29f);
  Tap(Direction::Right);
  EXPECT_EQ(gm().Combo, 2);
  Frames(1, 0.301f);  // game time is kept in floats: 0.3 s apart is not reliably 0.3 apart
  Tap(Direction::Right);
  EXPECT_EQ(gm().Combo, 0);
}

TEST_F(TapTest, MissBreaksComboAndMakesNextTapSlow) {
  Tap(Direction::Right);
  Tap(Direction::Right);
  Tap(Direction::Right);
  ASSERT_EQ(gm().Combo, 2);
  const int hearts = player()->get_Health();
  Tap(Direction::Left);  // wrong side in Playing: the monster strikes at once
  EXPECT_EQ(gm().Combo, 0);
  EXPECT_EQ(round().LastTapTime, 0.0f);
  EXPECT_EQ(player()->get_Health(), hearts - 1);
  Tap(Direction::Right);
  EXPECT_EQ(gm().Combo, 0);  // slow after the miss
}

TEST_F(TapTest, WrongTapInReadyDoesNotStrike) {
  const int hearts = player()->get_Health();
  round().OnInput(Direction::Left);
  EXPECT_EQ(player()->get_Health(), hearts);
  EXPECT_EQ(gm().State, Ready);
}

TEST_F(TapTest, HeavyAttackOnEveryThirdComboAndThirdSpecialHit) {
  int heavy = 0;
  engine::Resources::RegisterPrefab("Test/Heavy", [&heavy] {
    ++heavy;
    return engine::GameObject::Create("heavy");
  });
  player()->HeavyEffectRight = engine::Resources::LoadPrefab("Test/Heavy");
  player()->HitEffectRight = nullptr;
  for (int i = 0; i < 7; ++i) Tap(Direction::Right);  // combos 0,1,2,3,4,5,6
  EXPECT_EQ(gm().Combo, 6);
  EXPECT_EQ(heavy, 2);  // at 3 and 6
}

TEST_F(TapTest, SpecialStreakGivesHeavyOnThird) {
  int heavy = 0;
  engine::Resources::RegisterPrefab("Test/Heavy", [&heavy] {
    ++heavy;
    return engine::GameObject::Create("heavy");
  });
  player()->HeavyEffectRight = engine::Resources::LoadPrefab("Test/Heavy");
  Monster* m = next()->Monster;
  // A special standing next: every tap hits it and none clears it.
  m->Type = Special;
  m->SetHits(9999999);
  Tap(Direction::Right);  // slow
  Tap(Direction::Right);
  Tap(Direction::Right);
  EXPECT_EQ(gm().SpecialStreak, 2);
  EXPECT_EQ(heavy, 0);
  Tap(Direction::Right);
  EXPECT_EQ(gm().SpecialStreak, 3);
  EXPECT_EQ(heavy, 1);
}

TEST_F(TapTest, BothArrowKeysInOneFrameGiveOnlyLeft) {
  SetPiece(0, Left, 2);
  engine::Input::InjectKey(engine::KeyCode::LeftArrow, true);
  engine::Input::InjectKey(engine::KeyCode::RightArrow, true);
  Frames(1);
  EXPECT_EQ(next()->Monster->Hits, 1);  // one left hit, no right miss
  EXPECT_EQ(gm().State, Playing);
}

TEST_F(TapTest, ComboLeftFromLastRoundBreaksAtFirstTapOfNext) {
  gm().Combo = 7;
  gm().Score = 0;
  Tap(Direction::Right);  // slow first tap of the round
  EXPECT_EQ(gm().Combo, 0);
  EXPECT_EQ(gm().Score, 1 + 2);  // the monster's hit and the bonus of the broken combo
}

// The tutorial's scripted stage can run out of rows: a tap then changes nothing at all.
TEST_F(TapTest, NoPendingRowIgnoresTap) {
  gm().State = Tutorial;
  stage().PendingRows.clear();
  gm().Combo = 4;
  gm().SpecialStreak = 2;
  round().LastTapTime = 0.5f;
  const int hearts = player()->get_Health(), row = player()->RowIndex;
  round().OnInput(Direction::Right);
  round().OnInput(Direction::Left);
  EXPECT_EQ(gm().Combo, 4);
  EXPECT_EQ(gm().SpecialStreak, 2);
  EXPECT_EQ(round().LastTapTime, 0.5f);
  EXPECT_EQ(player()->get_Health(), hearts);
  EXPECT_EQ(player()->RowIndex, row);
  EXPECT_EQ(gm().State, Tutorial);
}

}  // namespace
