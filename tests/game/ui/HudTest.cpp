// The HUD during a round, driven through the whole game scene.
#include "GameSceneFixture.h"

#include "Assets/JXGameCore/LocalizedText.h"
#include "game/data/ThemePalette.h"
#include "game/round/BossMeter.h"
#include "game/services/AudioManager.h"
#include "game/ui/GameUtil.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIRoot.h"
#include "platform/engine/ui/Button.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

// Reads the HUD of the running scene through its singleton. Input goes through the HUD's own
// handlers or through clicks at screen positions, so the round, the player and the HUD react
// together as in play.
class HudTest : public GameSceneTest {
 protected:
  GameHud& hud() { return *GameHud::Instance(); }
  // The checked access makes a wrong heart number throw at once instead of reading past the list.
  engine::Animator& heart(int i) { return *hud().Hearts.at(static_cast<size_t>(i)); }
  ThemeColors colors() { return ThemePalette::Instance()->Colors[static_cast<size_t>(stats().get_Theme())]; }
  // Compares with a small tolerance and leaves alpha out, so a text that is partly faded still
  // matches its theme colour.
  static bool Same(engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
  }
};

TEST_F(HudTest, ShowPutsUpTheLevelAndItsTaskAndTheFirstInputStartsPlay) {
  FocusTask(1001);  // level 1, a task that keeps its count over rounds
  // The count is set before the round starts. This task keeps it over rounds, so the HUD must show
  // 2 and not 0.
  stats().SetTaskCounter(2);
  StartMonsterRound();
  const TaskProgress::TaskRow& row = TaskProgress::TaskTable()[0];
  EXPECT_EQ(hud().LevelText->text, jx::LocalizedText::Instance()->Get(GameHud::kLevelKey) + " 1/300");
  EXPECT_EQ(hud().ProgressText->text, "2/" + std::to_string(row[1]));
  EXPECT_EQ(hud().TaskText->text, GameUtil::FormatTaskText(row[0], row[1]));
  EXPECT_FLOAT_EQ(hud().StartPanel->transform()->localScale().x, 1);
  EXPECT_FLOAT_EQ(hud().ScoreText->transform()->localScale().x, 1) << "scaled in";
  EXPECT_TRUE(Same(hud().ScoreText->color, colors().Text));

  ASSERT_EQ(gm().State, Ready);
  // A left obstacle on the next row makes the outcome of the tap known in advance, so a changed
  // next row can be read as a hit.
  SetPiece(0, Left, 1);
  RowData* first = next();
  hud().OnLeft();
  EXPECT_NE(next(), first) << "the first tap takes its hit";
  EXPECT_EQ(gm().State, Playing);
  EXPECT_EQ(AudioManager::Instance->get_MusicState(), MusicState::InGame);
  Frames(12);
  EXPECT_FLOAT_EQ(hud().StartPanel->transform()->localScale().x, 0) << "the start panel shrinks away";
  SetPiece(0, Left, 1);
  // The panel is put back to full size by hand. Only then can the test tell that a second tap does
  // not start the shrinking again.
  hud().StartPanel->transform()->SetLocalScale({1, 1, 1});
  hud().OnLeft();
  Frames(12);
  EXPECT_FLOAT_EQ(hud().StartPanel->transform()->localScale().x, 1) << "a later tap leaves it";
}

TEST_F(HudTest, AFirstTapWhileTheStartPanelScalesInStillSendsItAway) {
  round().StartRound();
  // Five frames leave the panel partly scaled in. The growing must not win over the shrinking that
  // the tap starts, and 40 frames give either one time to finish.
  Frames(5);
  hud().OnFirstInput();
  Frames(40);
  EXPECT_FLOAT_EQ(hud().StartPanel->transform()->localScale().x, 0);
}

TEST_F(HudTest, PastTheLastLevelTheStartPanelIsLeftAlone) {
  stats().SetCurrentLevel(301);
  StartMonsterRound();
  EXPECT_FALSE(hud().TaskInfo->activeSelf());
  EXPECT_EQ(hud().LevelText->text, "");
}

TEST_F(HudTest, HeartsLightOnGainsAndPlayTheirLossWithinTheBounds) {
  StartMonsterRound();
  const int health = player()->get_Health();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(heart(i).gameObject()->activeSelf(), i < health) << i;
  // A gain to n lights heart n - 1, here index 3, while a loss to n animates heart n, the one just
  // lost. A fall to 4 therefore plays on index 4.
  hud().UpdateHearts(4, true);  // rising to 4 lights the fourth heart
  EXPECT_TRUE(heart(3).gameObject()->activeSelf());
  EXPECT_TRUE(heart(3).GetBool(GameHud::kHeartFull));
  hud().UpdateHearts(5, true);  // rising to 5 shows nothing until the next show
  EXPECT_FALSE(heart(4).gameObject()->activeSelf());
  hud().UpdateHearts(4, false);  // falling from 5 to 4: the fifth heart's losing animation
  EXPECT_TRUE(heart(4).GetBool(GameHud::kHeartLost));
  EXPECT_FALSE(heart(4).GetBool(GameHud::kHeartFull));
  // There are five hearts, so 6 and -1 point outside the list and must be ignored without touching
  // another heart.
  hud().UpdateHearts(6, false);
  hud().UpdateHearts(-1, true);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(heart(i).GetBool(GameHud::kHeartLost)) << i;

  // With a health of 3, for example, the fall to 2 must play on index 2.
  player()->SetHealth(health - 1);  // a loss in play reaches the HUD
  EXPECT_TRUE(heart(health - 1).GetBool(GameHud::kHeartLost));
}

TEST_F(HudTest, ComboPopupHidesOneAndAHalfSecondsAfterTheLastStep) {
  StartMonsterRound();
  gm().Combo = 4;
  hud().ShowCombo();
  EXPECT_TRUE(hud().ComboPopup->gameObject()->activeSelf());
  EXPECT_EQ(hud().ComboText->text, "4");
  Frames(60);  // a new step within 1.5 s restarts the wait
  gm().Combo = 5;
  hud().ShowCombo();
  // 150 frames have passed since the first step but only 90 since the second, so the popup is
  // still visible only because the wait began again.
  Frames(90);
  EXPECT_TRUE(hud().ComboPopup->gameObject()->activeSelf()) << "1.5 s after the last step";
  // The popup goes after 1.55 s, which is 93 frames; this step reaches frame 96.
  Frames(6);
  EXPECT_FALSE(hud().ComboPopup->gameObject()->activeSelf()) << "gone after 1.55 s";
}

TEST_F(HudTest, ScorePopupsTakeTheAccentColourAboveTwoPoints) {
  StartMonsterRound();
  // New popups are added behind the existing children, so this count is also the index of the
  // first one.
  const size_t before = hud().Panel->transform()->children().size();
  hud().ShowScorePopup(3);
  hud().ShowScorePopup(2);
  const auto& kids = hud().Panel->transform()->children();
  ASSERT_EQ(kids.size(), before + 2);
  auto* three = kids[before]->GetComponent<engine::ui::Text>();
  auto* two = kids[before + 1]->GetComponent<engine::ui::Text>();
  EXPECT_EQ(three->text, "3");
  EXPECT_TRUE(Same(three->color, colors().Accent));
  EXPECT_TRUE(Same(two->color, colors().Text));
  Frames(60 * 3 + 2);
  EXPECT_EQ(hud().Panel->transform()->children().size(), before) << "destroyed after 3 s";
}

TEST_F(HudTest, SpecialTipHoldsTheMeterThenDrawsTheFirstPattern) {
  StartMonsterRound();
  RowData* row = next();
  // Turns the next row into a boss row by hand. The monster must be linked before the frame below
  // runs, so that the sequence has it from its first update.
  row->Sequence = row->gameObject()->AddComponent<BossSequence>();
  row->Sequence->Monster = row->Monster;
  Frames(1);
  hud().ShowSpecialTip();
  EXPECT_FALSE(hud().HintHolders[0]->gameObject()->activeSelf());
  Frames(30);
  EXPECT_FALSE(hud().SpecialTip->gameObject()->activeSelf()) << "nothing before 1 s";
  // 62 frames since the call, just past the 1 s delay of the tip.
  Frames(32);
  EXPECT_TRUE(hud().SpecialTip->gameObject()->activeSelf());
  EXPECT_TRUE(row->Sequence->Waiting);
  EXPECT_EQ(hud().SpecialTip->text, jx::LocalizedText::Instance()->Get(GameHud::kFirstTipKey));
  EXPECT_FALSE(row->Sequence->Pattern.has_value());
  // 183 frames since the call, just past the 3 s at which the first pattern is drawn and the
  // second tip takes over.
  Frames(121);
  EXPECT_TRUE(row->Sequence->Pattern.has_value()) << "the first pattern after 3 s";
  EXPECT_TRUE(hud().HintHolders[0]->gameObject()->activeSelf());
  EXPECT_EQ(hud().SpecialTip->text, jx::LocalizedText::Instance()->Get(GameHud::kSecondTipKey));
  EXPECT_GT(hud().SpecialTip->transform()->position().y, hud().Meter->transform()->position().y);
  hud().HideSpecialTip();
  EXPECT_FALSE(hud().SpecialTip->gameObject()->activeSelf());
}

TEST_F(HudTest, TheMeterStandsInForTheScore) {
  StartMonsterRound();
  hud().Meter->Show();
  EXPECT_FALSE(hud().ScoreText->gameObject()->activeSelf());
  hud().Meter->Hide();
  EXPECT_TRUE(hud().ScoreText->gameObject()->activeSelf());
}

TEST_F(HudTest, PauseButtonPausesAndResumeGivesTheStateBack) {
  UIRoot::Instance()->Home->Hide();  // as its play button does
  StartMonsterRound();
  SetPiece(0, Left, 1);
  hud().OnLeft();
  ASSERT_EQ(gm().State, Playing);
  // Clicks by screen position, so the button must lie there and not be covered. The name check
  // below confirms that it was the pause button.
  engine::ui::Button* pause = engine::ui::EventSystem::Click({660, 1230});
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->gameObject()->name(), GameHud::kPauseButton);
  EXPECT_EQ(gm().State, Paused);
  // A covered button gives no result here, which shows that the pause popup takes the input away
  // from the round.
  EXPECT_EQ(engine::ui::EventSystem::Click({170, 190}), nullptr) << "the round's buttons are covered";
  ASSERT_NE(engine::ui::EventSystem::Click({360, 560}), nullptr);  // resume
  EXPECT_EQ(gm().State, Playing);
}

TEST_F(HudTest, AButtonWithoutAnActionIsLogged) {
  StartMonsterRound();
  // Clears the earlier log, so the message found below can only come from this click.
  engine::Debug::ClearCaptured();
  auto* stray = engine::GameObject::Create("Stray");
  hud().OnButtonClick(stray);
  EXPECT_TRUE(engine::Debug::Contains(std::string(jx::UIPanel::kUnknownButtonLog) + "Stray"));
}

}  // namespace
