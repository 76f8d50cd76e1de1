// The home screen, its popups, the task-complete panel and the advertising, in the game scene.
#include "GameSceneFixture.h"

#include "Assets/JXGameCore/LocalizedText.h"
#include "Assets/JXGameCore/PlatformProxy.h"
#include "Assets/JXGameCore/GameCenterService.h"
#include "platform/engine/Social.h"
#include "game/data/CharacterRoster.h"
#include "game/data/ThemeCatalog.h"
#include "game/services/AudioManager.h"
#include "game/ui/GameLinks.h"
#include "game/ui/GameUtil.h"
#include "game/services/AdManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/NumberRoller.h"
#include "game/ui/PausePopup.h"
#include "game/ui/RewardedVideoPopup.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/TaskCompletePanel.h"
#include "game/ui/UIRoot.h"
#include "platform/ads/AdsRuntime.h"
#include "platform/engine/Application.h"
#include "platform/engine/ui/Button.h"
#include "Assets/JXGameCore/ImageShare.h"
#include "game/ui/ShareImageExport.h"
#include "native/platform/JXShareKitProxy.h"
#include "platform/os/Files.h"
#include "platform/os/Outbox.h"

#include <filesystem>

namespace {

using testing_support::GameSceneTest;
using namespace game;

// The advertising state is static and outlives a scene. It is reset before the scene is built, so
// that the scene starts from a clean state, and again only after the scene is gone.
class HomeTest : public GameSceneTest {
 protected:
  void SetUp() override {
    ads::Advertisement::Reset();
    ads::RewardBasedVideoAd::Reset();
    GameSceneTest::SetUp();
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    ads::Advertisement::Reset();
    ads::RewardBasedVideoAd::Reset();
  }
  HomeScreen& home() { return *UIRoot::Instance()->Home; }
  TaskCompletePanel& done() { return *UIRoot::Instance()->TaskComplete; }
  // Clicks the named button below a panel, as the pointer would.
  void Press(engine::GameObject* root, const std::string& name) {
    for (auto* b : root->GetComponentsInChildren<engine::ui::Button>(true))
      if (b->gameObject()->name() == name) {
        ASSERT_TRUE(b->Click()) << name << " is not clickable";
        return;
      }
    // A fatal assertion leaves only this helper, not the test that called it, so a test goes on
    // after a failed press.
    FAIL() << "no button " << name;
  }
  // The number is an index into HomeScreen::kButtons, so the tests depend on the order of that
  // table: 0 is play, 3 the leaderboard, 4 the achievements, 5 the web link, 6 the settings, 7 the
  // rewarded video and 8 the social task.
  void PressHome(int action) { Press(home().Panel, HomeScreen::kButtons[action]); }
};

TEST_F(HomeTest, ShowsTheLevelItsTaskTheScoresAndTheBadges) {
  stats().SetCurrentLevel(13);  // three characters unlocked at level 13
  stats().SetTaskCounter(4);
  // One of the three characters counts as seen, so the badge must read 3 - 1 = 2.
  stats().SetSeenCharacters(1);
  // Marking every unlocked theme as seen leaves no difference to show, which is why the theme
  // badge stays hidden.
  stats().SetSeenThemes(ThemeCatalog::Instance() ? ThemeCatalog::Instance()->CountUnlocked() : 1);
  stats().SubmitBest(57);
  gm().Score = 12;
  home().Show();
  // Levels count from 1 and rows from 0, so level 13 finds its task in row 12. The second column
  // is the amount that the progress text counts towards.
  const TaskProgress::TaskRow& row = TaskProgress::TaskTable()[12];
  const auto& texts = *jx::LocalizedText::Instance();
  EXPECT_EQ(home().LevelText->text, texts.Get(HomeScreen::kLevelKey) + " 13/300");
  EXPECT_EQ(home().ProgressText->text, "4/" + std::to_string(row[1]));
  EXPECT_EQ(home().TaskText->text, GameUtil::FormatTaskText(row[0], row[1]));
  EXPECT_EQ(home().BestText->text, texts.Get(HomeScreen::kBestKey) + " 57");
  EXPECT_TRUE(home().CharacterBadge->activeSelf());
  EXPECT_EQ(home().CharacterBadgeCount->text, std::to_string(CharacterRoster::Instance()->CountUnlocked() - 1));
  EXPECT_FALSE(home().ThemeBadge->activeSelf());
  // The roller takes one step a frame, so a score of 12 needs 12 frames to be reached from 0.
  Frames(12);
  EXPECT_EQ(home().LastScoreText->text, "12") << "the last score rolls up";

  // With 300 levels, 301 means that all of them are done. Refresh alone must switch the screen
  // over, without another Show.
  stats().SetCurrentLevel(301);
  home().Refresh();
  EXPECT_TRUE(home().AllDone->activeSelf());
  EXPECT_FALSE(home().LevelText->gameObject()->activeSelf());
  EXPECT_FALSE(home().CharacterBadge->activeSelf());
  EXPECT_FALSE(home().RewardedVideoButton->activeSelf());
}

TEST_F(HomeTest, PlayStartsARoundUnlessOneIsBeingPlayed) {
  // The state is set by hand. The button can still be clicked during play, but the click must
  // change neither the state nor the screen.
  gm().State = Playing;
  PressHome(0);
  EXPECT_EQ(gm().State, Playing);
  EXPECT_TRUE(home().Panel->activeSelf());
  gm().State = Idle;
  PressHome(0);
  EXPECT_EQ(gm().State, Ready);
  EXPECT_EQ(AudioManager::Instance->get_MusicState(), MusicState::Hold);
  // The panel leaves after a second, which is 60 frames; ten more give it room.
  Frames(70);
  EXPECT_FALSE(home().Panel->activeSelf()) << "gone a second later";
}

TEST_F(HomeTest, TheLinksAndGameCentreButtonsReachTheirFacades) {
  home().Show();
  PressHome(3);
  EXPECT_TRUE(engine::Social::overlayShown()) << "the leaderboard";
  engine::Social::CloseOverlay();
  PressHome(4);
  EXPECT_TRUE(engine::Social::overlayShown()) << "the achievements";
  engine::Social::CloseOverlay();
  PressHome(5);
  EXPECT_EQ(engine::Application::lastOpenedURL(), GameLinks::Get(GameLinks::kWebLink));
  PressHome(6);
  // The home screen holds the popup as a more general type. The cast is not checked at run time,
  // so it is right only while this slot holds a SettingsPopup.
  auto& settings = static_cast<SettingsPopup&>(*home().SettingsPopup);
  EXPECT_TRUE(settings.Panel->activeSelf());
  // The test starts from whatever the setting is and toggles it twice, so it does not depend on
  // the default and leaves the setting as it was.
  const bool sound = stats().GetSoundOn();
  Press(settings.Panel, "ToggleSound");
  EXPECT_EQ(stats().GetSoundOn(), !sound);
  // Taken after the first toggle and compared after the second, so the picture must differ between
  // on and off.
  const std::string look = settings.SoundImage->text;
  Press(settings.Panel, "ToggleSound");
  EXPECT_EQ(stats().GetSoundOn(), sound);
  EXPECT_NE(settings.SoundImage->text, look);
  Press(settings.Panel, "Close");
  EXPECT_FALSE(settings.Panel->activeSelf());
}

// Levels 12, 25 and 40 ask for a share, a rating and the promoted game: the button is the task.
class SocialTaskTest : public HomeTest, public testing::WithParamInterface<int> {};

TEST_P(SocialTaskTest, TheSocialButtonCompletesTheLevelASecondLater) {
  const int level = GetParam();
  stats().SetCurrentLevel(level);
  // With no progress counted, only the button can complete the level.
  stats().SetTaskCounter(0);
  home().Show();
  EXPECT_TRUE(home().TaskPicture->activeSelf());
  PressHome(8);
  EXPECT_FALSE(home().TaskPicture->activeSelf());
  EXPECT_EQ(stats().GetCurrentLevel(), level);
  // The level must not change within the press itself. 62 frames run just past the one-second
  // delay, and level 12, for example, is then 13.
  Frames(62);
  EXPECT_EQ(stats().GetCurrentLevel(), level + 1);
  EXPECT_TRUE(done().shown());
}

// Each value runs as a test of its own with a fresh scene, so a completed level does not carry
// over to the next value.
INSTANTIATE_TEST_SUITE_P(Levels, SocialTaskTest, testing::Values(12, 25, 40));

// A player who presses Play in the second after the social task still completes the level, and the
// home screen does not come back over the round that has begun.
TEST_F(HomeTest, ARoundStartedBeforeTheLevelCompletesKeepsItsScreen) {
  stats().SetCurrentLevel(12);
  stats().SetTaskCounter(0);
  home().Show();
  PressHome(8);
  // The round starts 10 frames into the one-second delay, while the completion is still pending.
  Frames(10);
  PressHome(0);
  ASSERT_EQ(gm().State, Ready);
  Frames(62);
  EXPECT_EQ(stats().GetCurrentLevel(), 13);
  TapRight();
  // The task-complete panel returns to the home screen after 2 s, or 120 frames. Waiting 125 would
  // reveal a return that had been scheduled in spite of the round.
  Frames(125);
  EXPECT_FALSE(done().shown());
  EXPECT_FALSE(home().Panel->activeSelf()) << "the round is still under way";
  EXPECT_TRUE(GameHud::Instance()->shown());
}

TEST_F(HomeTest, TheRewardedVideoMutesUntilItsResultAndOnlyAFinishedOneCompletesTheLevel) {
  stats().SetCurrentLevel(5);
  stats().SetSoundOn(true);
  Frames(40);  // the video loads
  home().Show();
  ASSERT_TRUE(home().RewardedVideoButton->activeSelf());
  PressHome(7);  // first use: the explanation
  auto& popup = static_cast<RewardedVideoPopup&>(*home().RewardedVideoPopup);
  ASSERT_TRUE(popup.Panel->activeSelf());
  // Watching from the popup also clears the pending introduction, which is why the second press
  // further down skips the explanation.
  Press(popup.Panel, RewardedVideoPopup::kWatchButton);
  EXPECT_FALSE(stats().GetSoundOn()) << "muted for the video";
  EXPECT_FALSE(stats().GetRewardedIntroPending());
  ASSERT_TRUE(ads::AdsRuntime::Get().cardShown());
  Frames(60 * 2 + 5);  // skippable: closed early
  ASSERT_NE(ads::AdsRuntime::Get().closeButton(), nullptr);
  // Press searches below the object it is given, so the search starts at the close button's
  // parent.
  Press(ads::AdsRuntime::Get().closeButton()->transform()->parent()->gameObject(), ads::AdsRuntime::kCloseButton);
  EXPECT_TRUE(stats().GetSoundOn()) << "on again, whatever the result";
  EXPECT_EQ(stats().GetCurrentLevel(), 5) << "a skipped video completes nothing";

  Frames(40);
  // The sound is off before the second video and on after it: the result switches it on and does
  // not put back the earlier setting.
  stats().SetSoundOn(false);
  PressHome(7);  // now straight to the video
  EXPECT_FALSE(popup.Panel->activeSelf());
  // The video runs for 5 s; the 5 extra frames let the card close and the result arrive.
  Frames(60 * 5 + 5);  // watched to the end
  EXPECT_FALSE(ads::AdsRuntime::Get().cardShown());
  EXPECT_TRUE(stats().GetSoundOn());
  EXPECT_EQ(stats().GetCurrentLevel(), 6);
  EXPECT_TRUE(done().shown());
}

TEST_F(HomeTest, NoVideoReadyMeansNoCallback) {
  int first = 0, second = 0;
  // The callbacks hold references to the two counters, so the frames that deliver a result must
  // run before this test returns.
  AdManager::Instance()->ShowUnityAd({[&](ads::ShowResult) { ++first; }});
  ASSERT_TRUE(ads::AdsRuntime::Get().cardShown());
  AdManager::Instance()->ShowUnityAd({[&](ads::ShowResult) { ++second; }});  // none ready while one plays
  Frames(60 * 5 + 5);
  EXPECT_EQ(first, 1) << "once";
  EXPECT_EQ(second, 0);
  // The refused request does not count as a show either.
  EXPECT_EQ(ads::Advertisement::shows(), 1);
}

TEST_F(HomeTest, PauseKeepsTheStateItFoundAndHomeLeavesAnIdleStage) {
  // The round is started here without the play button, so the home screen has to be hidden by
  // hand.
  home().Hide();
  StartMonsterRound();
  GameHud& hud = *GameHud::Instance();
  auto& pause = static_cast<PausePopup&>(*hud.PausePopup);
  Press(hud.Panel, GameHud::kPauseButton);
  EXPECT_EQ(gm().State, Paused);
  Press(pause.Panel, PausePopup::kResumeButton);
  EXPECT_EQ(gm().State, Ready) << "paused before the first tap: back to Ready";
  SetPiece(0, Left, 1);
  hud.OnLeft();
  // Counted after the first tap and before five more, so that the stage left by the home button
  // can be compared with an early one.
  const size_t initialRows = stage().Rows.size();
  for (int i = 0; i < 5; ++i) {
    TapRight();
    Frames(10);
  }
  Press(hud.Panel, GameHud::kPauseButton);
  EXPECT_EQ(pause.LevelText->text, std::string(PausePopup::kLevelLabel) + "1/300");
  Press(pause.Panel, PausePopup::kHomeButton);
  EXPECT_FALSE(hud.shown());
  EXPECT_TRUE(home().Panel->activeSelf());
  EXPECT_EQ(gm().State, Paused) << "until the next round starts";
  EXPECT_LE(stage().Rows.size(), initialRows);
  // Leaving through the pause popup is not the end of a round that asks for an interstitial.
  EXPECT_EQ(AdManager::Instance()->interstitialsAsked, 0);
}

TEST_F(HomeTest, TaskCompleteShowsTheFinishedTaskAndANewCharacterOncePerCount) {
  stats().SetCurrentLevel(8);  // level 7 was just finished
  stats().SetSeenCharacters(0);
  done().Show();
  // The panel describes the level before the current one: at level 8 the finished level is 7,
  // which is row 6.
  const TaskProgress::TaskRow& row = TaskProgress::TaskTable()[6];
  EXPECT_EQ(done().TaskText->text, GameUtil::FormatTaskText(row[0], row[1]));
  EXPECT_TRUE(done().Badge->activeSelf());
  Frames(125);
  EXPECT_FALSE(done().shown()) << "home again after 2 s";
  EXPECT_TRUE(home().Panel->activeSelf());
  done().Show();
  EXPECT_FALSE(done().Badge->activeSelf()) << "the same count shows no badge again";
  stats().SetSeenCharacters(CharacterRoster::Instance()->CountUnlocked());
  // Clearing the remembered count leaves the seen characters as the only reason to hide the badge,
  // so the two conditions are tested apart.
  done().LastShownCount = 0;
  done().Show();
  EXPECT_FALSE(done().Badge->activeSelf()) << "already seen";
}

TEST_F(HomeTest, InterstitialAfterARoundAboveTwentyPointsOnASeededDraw) {
  Frames(40);  // the first interstitial loads
  StartMonsterRound();
  // Whether a finished round asks for an interstitial is drawn at random. A fixed seed makes the
  // draws repeat from run to run.
  engine::Random::InitState(99);
  int asked = 0;
  for (int i = 0; i < 30 && !ads::AdsRuntime::Get().cardShown(); ++i) {
    // 21 is the lowest whole score above twenty. It is set again on each pass so that every finish
    // qualifies, and the loop ends as soon as a card appears.
    gm().Score = 21;
    round().Finish();
    asked = AdManager::Instance()->interstitialsAsked;
  }
  EXPECT_GT(asked, 0);
  EXPECT_TRUE(ads::AdsRuntime::Get().cardShown()) << "the loaded interstitial shows its card";
  Frames(60 * 5 + 5);
  EXPECT_FALSE(ads::AdsRuntime::Get().cardShown());
  EXPECT_FALSE(AdManager::Instance()->Interstitial->IsLoaded()) << "closed: a new one is loading";
  // Loading takes time on the same clock, so the replacement is ready only some frames after the
  // card has closed.
  Frames(40);
  EXPECT_TRUE(AdManager::Instance()->Interstitial->IsLoaded());
  EXPECT_FALSE(AdManager::Instance()->Banner->visible()) << "the banner never shows";
}

// The choice depends only on the arguments, so no scene is needed. 49 and 50 sit on either side of
// the boundary.
TEST(AdManagerRule, FiftyAndAboveTakeTheFirstUnitId) {
  const std::string a = "first", b = "second";
  EXPECT_EQ(AdManager::PickUnitId(49, a, b), b);
  EXPECT_EQ(AdManager::PickUnitId(50, a, b), a);
  EXPECT_EQ(AdManager::PickUnitId(0, a, b), b);
  EXPECT_EQ(AdManager::PickUnitId(99, a, b), a);
}

TEST_F(HomeTest, NumberRollerCountsOneStepAFrameWithinSixty) {
  auto* roller = home().LastScoreRoller.get();
  home().Panel->SetActive(true);
  struct Case {
    int target, first, last;
  };
  // The roll covers at most 60 values ending at the target. For 100 these are 41 to 100, so the
  // first shown is 100 - 59 = 41; for -70 they are -11 to -70. A target of 5 simply counts from 1.
  for (Case c : {Case{5, 1, 5}, Case{100, 41, 100}, Case{-70, -11, -70}}) {
    roller->SetTarget(c.target, {0.5f, 0.5f, 0.5f}, 0.75f);
    Frames(1);
    EXPECT_EQ(home().LastScoreText->text, std::to_string(c.first)) << c.target;
    // One frame has already run, so 5 needs 4 more and 100 needs 59 more.
    Frames(std::min(std::abs(c.target), 60) - 1);
    EXPECT_EQ(home().LastScoreText->text, std::to_string(c.last)) << c.target;
    EXPECT_FALSE(roller->Rolling);
  }
  // Zero has no steps to count and is shown after a single frame. Asking for it again finds it
  // already on display and does not start a roll.
  roller->SetTarget(0, {0.5f, 0.5f, 0.5f}, 0.75f);
  Frames(1);
  EXPECT_EQ(home().LastScoreText->text, "0");
  roller->SetTarget(0, {0.5f, 0.5f, 0.5f}, 0.75f);
  EXPECT_FALSE(roller->Rolling) << "the value on display: nothing";
}

}  // namespace

namespace {

TEST_F(HomeTest, TheSharePictureIsWrittenOnceAndReachesTheMessagingAppAfterBothWaits) {
  jxnative::JXShareKitProxy::sharedManager().registerWeChatApp("wx-test");
  const std::filesystem::path file = ShareImageExport::ExportPath();
  // An existing file would be left as it is, so the picture must be absent for the write below to
  // prove anything.
  ASSERT_FALSE(std::filesystem::exists(file));
  ShareImageExport::ShareImage();
  Frames(1);
  ASSERT_TRUE(std::filesystem::exists(file)) << "written when the exporter starts";
  // A PNG file starts with one byte that is not text, followed by the letters PNG, hence the three
  // characters from position 1.
  EXPECT_EQ(os::ReadFile(file)->substr(1, 3), "PNG");
  // The two waits of 0.8 s add up to 1.6 s, or 96 frames. This stops at frame 89, just before they
  // end, and the next step goes to frame 101, just after.
  Frames(88);  // ~1.5 s after the call
  EXPECT_TRUE(os::Outbox::Entries().empty());
  Frames(12);  // ~1.7 s: 0.8 s here, 0.8 s in the image share
  const auto entries = os::Outbox::Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(os::Outbox::Read(entries[0])["media"], "image");
  EXPECT_EQ(os::Outbox::Read(entries[0])["scene"], jx::ImageShare::kSceneTimeline);
  // A later start finds the file and never rewrites it.
  ASSERT_TRUE(os::WriteFileAtomic(file, "kept"));
  // The file now holds a marker that is no picture, so any rewrite would show in the comparison.
  ShareImageExport::ExportIfMissing();
  EXPECT_EQ(*os::ReadFile(file), "kept");
}

}  // namespace
