// The character and theme pages, opened from the home screen.
#include "GameSceneFixture.h"

#include "game/data/ThemeCatalog.h"
#include "game/ui/CharacterPage.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/ThemePage.h"
#include "game/ui/UIRoot.h"
#include "platform/engine/Input.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

// The home screen reaches its pages through a base type, so the accessors below cast down without
// a check. They hold only while the home screen keeps a CharacterPage and a ThemePage in those two
// slots.
class PagesTest : public GameSceneTest {
 protected:
  HomeScreen& home() { return *UIRoot::Instance()->Home; }
  CharacterPage& characters() { return static_cast<CharacterPage&>(*home().CharacterPage); }
  ThemePage& themes() { return static_cast<ThemePage&>(*home().ThemePage); }
  // Clicks the first button of that name and returns, so a second button with the same name stays
  // untouched. FAIL() leaves only this helper: the test is marked failed, but the caller goes on
  // to its next line.
  void Press(SelectionPage& page, const char* name) {
    for (auto* b : page.Panel->GetComponentsInChildren<engine::ui::Button>(true))
      if (b->gameObject()->name() == name) {
        b->Click();
        return;
      }
    FAIL() << name;
  }
  // The item's distance from the strip's start position, so 0 means the item stands in the centre.
  float Centre(SelectionPage& page, int item) {
    return page.Container->GetChild(item)->position().x - page.StartPosition.x;
  }
};

TEST_F(PagesTest, OpensOnTheStoredChoiceAndPagesWithoutWrapping) {
  stats().SetCharacter(2);
  home().Show();
  characters().Show();
  // Items are numbered one past the character they stand for: character 2 is item 3.
  EXPECT_EQ(characters().CurrentIndex, 3);
  Frames(20);
  EXPECT_NEAR(Centre(characters(), 3), 0, 0.5f) << "the current item stands in the middle";
  // Three presses reach item 0 from item 3; the two extra ones show that the index stops there.
  for (int i = 0; i < 5; ++i) Press(characters(), SelectionPage::kPreviousButton);
  EXPECT_EQ(characters().CurrentIndex, 0);
  const int n = characters().ItemCount;
  // Indices run from 0 to ItemCount inclusive, so n itself is the last item and Next has nowhere
  // to go.
  characters().CurrentIndex = n;
  Press(characters(), SelectionPage::kNextButton);
  EXPECT_EQ(characters().CurrentIndex, n);
  Frames(20);
  EXPECT_FLOAT_EQ(characters().Container->GetChild(n)->localScale().x, 1.35f) << "the centre item is largest";
  EXPECT_FLOAT_EQ(characters().Container->GetChild(n - 2)->localScale().x, 0.8f);
}

TEST_F(PagesTest, ALockedCharacterCannotBeChosenAnUnlockedOneChangesTheNextRound) {
  stats().SetCurrentLevel(1);
  stats().SetCharacter(0);
  characters().Show();
  Press(characters(), SelectionPage::kNextButton);  // item 2: character 1, locked at level 1
  ASSERT_EQ(characters().CurrentIndex, 2);
  EXPECT_TRUE(characters().LockNotice->activeSelf());
  // Thresholds is indexed by character, not by item, hence 1 here while CurrentIndex is 2.
  EXPECT_NE(characters().LockText->text.find(std::to_string(CharacterRoster::Instance()->Thresholds[1])), std::string::npos);
  EXPECT_FALSE(characters().ConfirmButton->Click()) << "not interactable";
  EXPECT_EQ(stats().GetCharacter(), 0);

  characters().Hide();
  // One level above the threshold, so the result does not hang on whether the threshold level
  // itself unlocks.
  stats().SetCurrentLevel(CharacterRoster::Instance()->Thresholds[1] + 1);
  characters().Show();
  EXPECT_FALSE(characters().LockNotice->activeSelf()) << "unlocked now";
  // Next is not pressed again after the reopening, yet character 1 is expected: item 2 has to be
  // the current one here.
  Press(characters(), SelectionPage::kConfirmButton);
  EXPECT_EQ(stats().GetCharacter(), 1);
  EXPECT_FALSE(characters().Panel->activeSelf());
  EXPECT_EQ(stats().get_Character(), 1) << "the next round plays it";
}

TEST_F(PagesTest, DraggingMovesTheStripAndSnapsToTheNearestItem) {
  themes().Show();
  ASSERT_EQ(themes().CurrentIndex, stats().GetTheme() + 1);
  // Setting the index alone is not enough: MoveToCurrent sends the strip there, and the frames let
  // it come to rest before x0 is read.
  themes().CurrentIndex = 0;
  themes().MoveToCurrent();
  Frames(20);
  const float x0 = themes().Container->position().x;
  themes().BeginDrag(500);
  themes().Drag(300);  // 200 to the left
  EXPECT_NEAR(themes().Container->position().x, x0 - 200, 0.01f);
  // Drag takes the pointer's position, not a step. From 500 to -100 makes 600 to the left, counted
  // from BeginDrag and not from the last Drag.
  themes().Drag(-100);
  themes().EndDrag();
  Frames(20);
  EXPECT_EQ(themes().CurrentIndex, 2) << "600 units left: the item two steps on is nearest";
  EXPECT_NEAR(Centre(themes(), 2), 0, 0.5f);

  themes().CurrentIndex = 0;
  themes().MoveToCurrent();
  Frames(20);
  const float start = themes().Container->position().x;
  themes().BeginDrag(100);
  themes().Drag(140);  // pulled right past the first item: half speed
  // The pointer went 40 to the right, from 100 to 140, and the strip follows by half of that, 20.
  EXPECT_NEAR(themes().Container->position().x, start + 20, 0.01f);
  themes().EndDrag();
  Frames(20);
  EXPECT_EQ(themes().CurrentIndex, 0);
}

TEST_F(PagesTest, OpeningAPageMarksItsUnlocksSeen) {
  stats().SetCurrentLevel(20);
  home().Show();
  ASSERT_TRUE(home().CharacterBadge->activeSelf());
  // The page is opened with the home screen's own button rather than Show(), so the path a player
  // takes is the one that clears the badge.
  for (auto* b : home().Panel->GetComponentsInChildren<engine::ui::Button>(true))
    if (b->gameObject()->name() == HomeScreen::kButtons[1]) b->Click();
  EXPECT_FALSE(home().CharacterBadge->activeSelf());
  EXPECT_TRUE(characters().Panel->activeSelf());
  EXPECT_EQ(stats().GetSeenCharacters(), CharacterRoster::Instance()->CountUnlocked());
  Press(characters(), SelectionPage::kCloseButton);
  // Refresh works the badge out anew. It must stay off because the stored count of seen characters
  // now equals the unlocked count.
  home().Refresh();
  EXPECT_FALSE(home().CharacterBadge->activeSelf());
}

}  // namespace
