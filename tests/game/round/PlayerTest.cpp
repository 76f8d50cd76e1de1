#include "GameSceneFixture.h"

#include "game/ui/TutorialGuide.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class PlayerTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    StartMonsterRound();
    gm().State = Playing;
  }
};

TEST_F(PlayerTest, AShieldTakesOrdinaryHitsButNotForcedOnes) {
  Player& p = *player();
  const int hearts = p.get_Health();
  p.StartShield();
  p.Hit(1, false);
  EXPECT_EQ(p.get_Health(), hearts);
  // A monster's strike is an ordinary hit.
  Monster* m = SetPiece(0, Right, 2);
  m->Attack();
  EXPECT_EQ(p.get_Health(), hearts);
  p.Hit(1, true);
  EXPECT_EQ(p.get_Health(), hearts - 1);
  EXPECT_EQ(p.Losses, 1);
}

// Power-ups last five seconds; the shield warns when 1.5 s are left. Steps of a quarter second
// add up exactly.
TEST_F(PlayerTest, PowerUpsRunOutAfterFiveSecondsAndTheShieldWarnsAtOneAndAHalf) {
  Player& p = *player();
  gm().Config->BaseInterval = gm().Config->MinInterval = 1000;  // no monster strikes meanwhile
  p.StartShield();
  p.StartDoubleScore();
  ASSERT_NE(p.ShieldEffect, nullptr);
  EXPECT_TRUE(p.ShieldEffect->activeSelf());
  Frames(1, 0.25f);  // the shown look starts
  auto* look = p.ShieldEffect->GetComponentInChildren<engine::Animator>(true);
  ASSERT_NE(look, nullptr);
  int warnings = 0;
  look->onTrigger = [look, &warnings, played = look->onTrigger] {
    warnings += look->IsTriggerSet(Player::kShieldWarningTrigger);
    if (played) played();
  };
  Frames(12, 0.25f);  // 1.75 s left
  EXPECT_EQ(warnings, 0);
  Frames(1, 0.25f);  // 1.5 s left
  EXPECT_EQ(warnings, 1);
  Frames(5, 0.25f);  // 0.25 s left
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(gm().Shield);
  EXPECT_TRUE(gm().DoubleScore);
  Frames(1, 0.25f);
  EXPECT_FALSE(gm().Shield);
  EXPECT_FALSE(gm().DoubleScore);
  EXPECT_FALSE(p.ShieldEffect->activeSelf());
  EXPECT_FALSE(p.ShieldWarned);  // a new shield warns again
  // A shield taken while one runs starts its five seconds again.
  p.StartShield();
  Frames(10, 0.25f);
  p.StartShield();
  Frames(10, 0.25f);
  EXPECT_TRUE(gm().Shield);
}

// The round ends a second and a half after the last heart is lost, not at once.
TEST_F(PlayerTest, DeathEndsTheRoundOneAndAHalfSecondsLater) {
  FocusTask(1018);  // a level task out of reach: the round's end goes straight to the menu
  engine::Ref<Player> p = player();
  p->Hit(p->get_Health(), true);
  EXPECT_EQ(gm().State, Dead);
  Frames(87);  // 1.45 s
  EXPECT_EQ(gm().State, Dead);
  EXPECT_TRUE(p);
  EXPECT_NEAR(p->transform()->localScale().x, 0, 1e-4f);  // it shrank away meanwhile
  Frames(6);  // 1.55 s
  EXPECT_EQ(gm().State, Idle);
  Frames(1);
  EXPECT_FALSE(p);
  ASSERT_NE(player(), nullptr);  // the menu's character
  EXPECT_NE(player(), p.get());
}

// In the tutorial hearts are never lost: the first loss at step 1 leads to step 2, the second
// at step 2 to step 3, and no other loss moves the lesson.
TEST_F(PlayerTest, TutorialLossesMoveTheLessonInsteadOfTakingHearts) {
  TutorialGuide& guide = *TutorialGuide::Instance();
  Player& p = *player();
  gm().State = Tutorial;
  const int hearts = p.get_Health();
  guide.Step = 0;
  p.Hit(1, false);  // the first loss, before step 1: nothing moves
  EXPECT_EQ(guide.Step, 0);
  p.Losses = 0;
  guide.Step = 1;
  p.Hit(1, false);
  EXPECT_EQ(guide.Step, 2);
  p.Hit(1, false);
  EXPECT_EQ(guide.Step, 3);
  p.Hit(1, false);
  EXPECT_EQ(guide.Step, 3);
  EXPECT_EQ(p.get_Health(), hearts);
  EXPECT_EQ(gm().State, Tutorial);
}

}  // namespace
