// The first launch: the tutorial's five steps, driven as a player drives them.
#include "GameSceneFixture.h"

#include "game/ui/HomeScreen.h"
#include "game/data/LocalStats.h"
#include "platform/engine/PlayerPrefs.h"
#include "game/ui/TaskCompletePanel.h"
#include "game/ui/TutorialGuide.h"
#include "game/ui/GameUtil.h"
#include "game/ui/UIRoot.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class TutorialTest : public GameSceneTest {
 protected:
  bool FirstLaunch() const override { return true; }
  TutorialGuide& guide() { return *TutorialGuide::Instance(); }
  // Press and release fall in separate frames, so the game sees the button go down in one step and
  // up in the next.
  void Click() {
    engine::Input::InjectMouseButton(0, true);
    Frames(1);
    engine::Input::InjectMouseButton(0, false);
    Frames(1);
  }
  // Calls the guide's handler directly with the button object, so no pointer position is involved,
  // unlike Click().
  void TutorialTap(int dir) { guide().OnButtonClick(GetButton(dir)); }
  engine::GameObject* GetButton(int dir) {
    return guide().Panel->transform()->Find(dir == Direction::Left ? GameHud::kLeftButton : GameHud::kRightButton)->gameObject();
  }
  void TapWanted() { TutorialTap(Wanted()); }
  // 1 - Wanted() gives the other side only because the two directions are numbered 0 and 1.
  void TapWrongSide() { TutorialTap(1 - Wanted()); }
};

TEST_F(TutorialTest, FirstLaunchOpensTheTutorialInItsOwnState) {
  EXPECT_EQ(gm().State, Tutorial);
  EXPECT_TRUE(guide().Panel->activeSelf());
  EXPECT_FALSE(UIRoot::Instance()->Home->Panel->activeSelf());
  EXPECT_EQ(guide().get_Step(), 0);
  Frames(100);
  EXPECT_NEAR(engine::Camera::main()->orthographicSize, 4.25f, 0.05f) << "zoomed in on the player";
}

TEST_F(TutorialTest, FiveStepsEndInAReadyRoundWithTheFirstTaskCounted) {
  // Task 1001 asks for rounds played, so Counter() can show at the end that the tutorial counted
  // as one.
  FocusTask(1001);
  // Taps before the intro's hint do nothing.
  Frames(30);
  Click();
  EXPECT_EQ(guide().get_Step(), 0);
  // With the 30 frames above and the two inside Click(), about 150 frames have passed, enough for
  // the hint to appear.
  Frames(120);
  ASSERT_TRUE(guide().get_WaitingForTap());
  Click();
  ASSERT_EQ(guide().get_Step(), 1);
  Frames(70);
  ASSERT_NE(next(), nullptr) << "the scripted stage";
  // Ten rows match the ten kills that step 3 waits for.
  EXPECT_EQ(stage().PendingRows.size(), 10u);

  const int hearts = player()->get_Health();
  TapWrongSide();  // a wrong tap: the monster strikes, a heart is "lost"
  Frames(30);
  EXPECT_EQ(guide().get_Step(), 2);
  // A correct tap between the two misses: the kill counts, but it is the second miss that leads to
  // step 3.
  TapWanted();
  Frames(10);
  TapWrongSide();
  Frames(30);
  EXPECT_EQ(guide().get_Step(), 3);
  EXPECT_EQ(player()->get_Health(), hearts) << "hearts never drop in the tutorial";
  // The cap of 20 keeps a stuck tutorial from looping forever; the checks below then fail instead.
  for (int i = 0; i < 20 && guide().get_Step() == 3 && next(); ++i) {
    TapWanted();
    Frames(10);
  }
  EXPECT_EQ(gm().get_Kills(), 10);
  EXPECT_EQ(guide().get_Step(), 4);
  Frames(60);
  Click();
  EXPECT_EQ(guide().get_Step(), 4) << "step 4 waits 2 s for its hint";
  // Together with the 60 frames before and the click's two, this makes 142 frames, past the 120
  // that 2 s take at 60 frames a second.
  Frames(80);
  Click();
  EXPECT_FALSE(guide().Panel->activeSelf());
  EXPECT_EQ(gm().State, Ready);
  EXPECT_TRUE(GameHud::Instance()->shown());
  EXPECT_EQ(Counter(), 1) << "the tutorial counts as one round";
  // The stored day is a whole number, so the cast drops the fraction of a second that
  // DayStartSeconds keeps.
  EXPECT_EQ(stats().GetTutorialDay(), static_cast<int>(GameUtil::DayStartSeconds()));
  EXPECT_GT(stage().PendingRows.size(), 0u) << "a normal stage waits for the first tap";
  GameHud::Instance()->OnLeft();
  EXPECT_EQ(gm().State, Playing);
}

TEST_F(TutorialTest, APlayerWhoNeverMissesStillReachesTheEnd) {
  Frames(130);
  Click();
  Frames(70);
  // No step is checked here: without misses the lessons of steps 2 and 3 are not triggered by the
  // player, and the loop runs until no monster is left.
  for (int i = 0; i < 30 && next(); ++i) {
    TapWanted();
    Frames(10);
  }
  EXPECT_EQ(guide().get_Step(), 4);
  Frames(130);
  Click();
  EXPECT_EQ(gm().State, Ready);
}

TEST_F(TutorialTest, OnlyTheTenthKillAtStepThreeAdvances) {
  guide().SetStep(2);
  // At step 2 the call must change nothing. The advancing methods act only from their own step,
  // which is also why AdvanceFromStep1 is ignored further down.
  guide().OnTenthKill();
  EXPECT_EQ(guide().get_Step(), 2);
  guide().AdvanceFromStep2();
  EXPECT_EQ(guide().get_Step(), 3);
  guide().AdvanceFromStep1();
  EXPECT_EQ(guide().get_Step(), 3);
  // Jumps from below 10 straight to 11, so the value 10 is never set and the step stays.
  gm().SetKills(11);
  EXPECT_EQ(guide().get_Step(), 3) << "only the value 10 counts";
  guide().OnTenthKill();
  EXPECT_EQ(guide().get_Step(), 4);
}

// A player who finished the tutorial and left before playing a round comes back to the tutorial,
// with the first level's task already done: the level is completed, and the home screen does not
// come over the tutorial.
class TutorialWithLevelDoneTest : public TutorialTest {
 protected:
  // Written before the launch, so the game already finds the value when it starts and completes
  // the level by itself.
  void BeforeLaunch() override { engine::PlayerPrefs::SetInt(LocalStats::kKeys[3], 1); }
};

TEST_F(TutorialWithLevelDoneTest, TheTaskPanelGoesAndTheTutorialStays) {
  EXPECT_EQ(stats().GetCurrentLevel(), 2);
  EXPECT_TRUE(UIRoot::Instance()->TaskComplete->shown());
  // Nothing is clicked: the panel has to go away on its own within these frames.
  Frames(130);
  EXPECT_FALSE(UIRoot::Instance()->TaskComplete->shown());
  EXPECT_FALSE(UIRoot::Instance()->Home->Panel->activeSelf());
  EXPECT_EQ(gm().State, Tutorial);
  EXPECT_TRUE(guide().Panel->activeSelf());
}

// Keeps the fixture's own FirstLaunch(), in contrast to the tutorial tests above.
class ReturningPlayerTest : public GameSceneTest {};

TEST_F(ReturningPlayerTest, ALaunchWithABestScoreOpensTheHomeScreen) {
  EXPECT_EQ(gm().State, Idle);
  EXPECT_TRUE(UIRoot::Instance()->Home->Panel->activeSelf());
  EXPECT_FALSE(TutorialGuide::Instance()->Panel->activeSelf());
}

}  // namespace
