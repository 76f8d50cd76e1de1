/*
 * Checks the static sign-in, score and achievement calls of GameCenterService against the engine's
 * Social state. Sign-in completes some frames after the call, and only then are scores and the
 * local player loaded, if a leaderboard id was given. The first sign-in decides that id until the
 * singletons are reset, so the fixture resets them and reloads Social around each test.
 */
#include <limits>

#include "EngineFixture.h"
#include "Assets/JXGameCore/GameCenterService.h"
#include "Assets/JXGameCore/Singleton.h"
#include "platform/engine/Social.h"

using jx::GameCenterService;
using testing_support::EngineTest;

namespace {

class GameCenterServiceTest : public EngineTest {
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
};

TEST_F(GameCenterServiceTest, SignInWithoutALeaderboardLoadsNothing) {
  GameCenterService::Authenticate();
  Frames(2);
  EXPECT_TRUE(engine::Social::authenticated());
  EXPECT_EQ(GameCenterService::LocalPlayer(), nullptr);
  EXPECT_TRUE(GameCenterService::Scores()->empty());
  EXPECT_TRUE(GameCenterService::Friends()->empty());
}

TEST_F(GameCenterServiceTest, OnlyTheFirstSignInOfTheProcessActs) {
  // Stored before signing in, so that an empty score list later means nothing was loaded and not
  // that there was nothing to load.
  engine::Social::ReportScore(77, "board", nullptr);
  GameCenterService::Authenticate();
  GameCenterService::Authenticate("board");  // too late: nothing is loaded
  Frames(2);
  EXPECT_EQ(GameCenterService::Instance()->leaderboardId, "");
  EXPECT_TRUE(GameCenterService::Scores()->empty());

  // A new process: the id is kept, the scores and the player are loaded once signed in.
  Restart();
  // The singletons must be dropped as well, or the earlier sign-in would still count as the first.
  // The score of 77 survives all three steps, since it is loaded again below.
  jx::ResetSingletonsForTests();
  engine::Social::Reload();
  GameCenterService::Authenticate("board");
  EXPECT_TRUE(GameCenterService::Scores()->empty()) << "completions never come inside the call";
  Frames(2);
  ASSERT_EQ(GameCenterService::Scores()->size(), 1u);
  EXPECT_EQ(GameCenterService::Scores()->at(0).value(), 77);
  EXPECT_EQ(GameCenterService::Scores()->at(0).formattedValue(), "77");
  ASSERT_NE(GameCenterService::LocalPlayer(), nullptr);
  EXPECT_EQ(GameCenterService::LocalPlayer()->id(), engine::Social::localUser().id);
  EXPECT_EQ(GameCenterService::Scores()->at(0).userId(), engine::Social::localUser().id);
}

TEST_F(GameCenterServiceTest, ReportsPassTheirValuesUnchanged) {
  // The largest int shows that the score is neither clamped nor wrapped on its way.
  GameCenterService::ReportScore(std::numeric_limits<int>::max(), "board");
  EXPECT_EQ(engine::Social::BestScore("board"), 2147483647);
  // The raw report keeps 250 percent. The false argument is the banner flag, which must reach the
  // report and keep the banner hidden.
  GameCenterService::ReportProgress("ach", false, 250.0);
  ASSERT_EQ(engine::Social::progressReports().size(), 1u);
  EXPECT_DOUBLE_EQ(engine::Social::progressReports()[0].percent, 250.0);
  EXPECT_FALSE(engine::Social::progressReports()[0].banner);
  EXPECT_FALSE(engine::Social::bannerShown());
  GameCenterService::ResetAchievements();
  EXPECT_DOUBLE_EQ(engine::Social::Progress("ach"), 0.0);
}

TEST_F(GameCenterServiceTest, TheScreensOpenTheOverlay) {
  GameCenterService::ShowLeaderboard();
  EXPECT_TRUE(engine::Social::overlayShown());
  GameCenterService::ShowAchievements();
  EXPECT_TRUE(engine::Social::overlayShown());
  engine::Social::CloseOverlay();
  EXPECT_FALSE(engine::Social::overlayShown());
}

}  // namespace
