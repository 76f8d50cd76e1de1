/*
 * Plays rounds in a built game scene, with taps and simulated frames, and checks what they leave
 * in the rows, chests, stored values, ads and HUD. Most tests start a round, overwrite front rows
 * with SetPiece so the next tap has a known effect, then tap or run Frames and read the state
 * back. Frames without a step length advances 1/60 s a time, so frame counts stand for durations.
 * Config values and stored choices are set before the round or scene that reads them starts.
 */
#include "GameSceneFixture.h"

#include "game/services/AdManager.h"
#include "game/round/Chest.h"
#include "game/round/ChestReward.h"
#include "game/round/ChestSpawner.h"
#include "game/data/DifficultyConfig.h"
#include "game/round/Tile.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/tween/TweenKit.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class RoundTest : public GameSceneTest {
 protected:
  // A round in play whose rows go monster, chest, monster, ... from the first.
  void StartChestRound() {
    // Set before StartRound, because the tests read the chest at row 1 as soon as the round has
    // been built.
    gm().Config->ChestDistanceMin = 0;
    gm().Config->ChestDistanceMax = 0;
    StartRound();
    // Put straight into play; otherwise the round waits in Ready until the first tap.
    gm().State = Playing;
  }
};

// A converted monster is left with one hit whatever it had: row 0 goes from Left with 2 hits to
// Right with 1. InitialHits keeps the 2, because the score is taken from it. A Special keeps its
// type, and row 3, already on the tapped side, still drops from 2 hits to 1.
TEST_F(RoundTest, OneSideConvertsTheNextMonstersToTheTappedSide) {
  StartMonsterRound();
  gm().State = Playing;
  SetPiece(0, Left, 2);
  SetPiece(1, Left, 1);
  Monster* special = SetPiece(2, Right, 1);
  special->Type = Special;
  SetPiece(3, Right, 2);
  round().ApplyChestReward(OneSide, Direction::Right);
  // A reference, so the checks on row 4 further down see the piece set after this line.
  auto& rows = stage().PendingRows;
  EXPECT_EQ(rows[0]->Monster->Type, Right);
  EXPECT_EQ(rows[0]->Monster->Hits, 1);
  EXPECT_EQ(rows[0]->Monster->InitialHits, 2);  // still scores 2
  EXPECT_EQ(rows[1]->Monster->Type, Right);
  EXPECT_EQ(rows[2]->Monster->Type, Special);
  EXPECT_EQ(rows[3]->Monster->Hits, 1);

  SetPiece(4, Left, 2);
  round().ApplyChestReward(OneSide, Direction::Auto);
  EXPECT_EQ(rows[4]->Monster->Type, Left);  // an automatic tap keeps the types
  EXPECT_EQ(rows[4]->Monster->Hits, 1);
}

TEST_F(RoundTest, OneSideTakesOnlyTheRowsThatExist) {
  StartMonsterRound();
  // The reward reaches at least four rows when they are there, as the test above shows with row 3.
  // With three left it has to stop at the end of the list instead of indexing past it.
  stage().PendingRows.resize(3);
  round().ApplyChestReward(OneSide, Direction::Left);
  for (auto& r : stage().PendingRows) EXPECT_EQ(r->Monster->Type, Left);
}

TEST_F(RoundTest, AutoRunTapsUpToASpecialAndStops) {
  StartMonsterRound();
  gm().State = Playing;
  // Even rows want Right and odd rows Left, one hit each, so the run has to pick the side row by
  // row. Row 3 is then replaced by the special, leaving three ordinary monsters in front of it.
  for (size_t i = 0; i < 6; ++i) SetPiece(i, i % 2 ? Left : Right, 1);
  Monster* special = SetPiece(3, Right, 1);
  special->Type = Special;
  // Far more hits than the run could use up, so the special stays in place and even one tap
  // landing on it would show in the count.
  special->Hits = 9999999;
  RowData* specialRow = stage().PendingRows[3];
  round().StartCoroutine(round().AutoRun(10));
  // One second of play, after which the special must be the next row and untouched.
  Frames(60);
  EXPECT_EQ(next(), specialRow);
  EXPECT_EQ(special->Hits, 9999999);
}

TEST_F(RoundTest, ChestRewardsCountTheirTasks) {
  StartMonsterRound();
  // Task 1047 appears twice: ExtraHeart counts towards it and DoubleScore doesn't. The last case
  // expects 0 after the first one reached 1, so it also relies on FocusTask starting the counter
  // afresh.
  struct Case { int reward; int task; bool counted; };
  const Case cases[] = {
      {ExtraHeart, 1047, true}, {AutoRun, 1045, true}, {OneSide, 1048, true}, {Shield, 1046, true},
      {DoubleScore, 1044, true}, {ExtraHeart, 1056, true}, {DoubleScore, 1047, false},
  };
  for (const Case& c : cases) {
    FocusTask(c.task);
    round().ApplyChestReward(c.reward, Direction::Right);
    EXPECT_EQ(Counter(), c.counted ? 1 : 0) << c.reward << "/" << c.task;
  }
  // Read after the loop, since the ExtraHeart cases in it have already raised the health.
  const int hearts = player()->get_Health();
  round().ApplyChestReward(ExtraHeart, Direction::Right);
  EXPECT_EQ(player()->get_Health(), hearts + 1);
  round().ApplyChestReward(Shield, Direction::Right);
  EXPECT_TRUE(gm().Shield);
}

TEST_F(RoundTest, TappedChestGivesItsRewardAndSelfOpenedGivesNone) {
  StartChestRound();
  ASSERT_EQ(stage().PendingRows[1]->Kind, ChestRow);
  stage().PendingRows[1]->Chest->Reward = ExtraHeart;
  const int hearts = player()->get_Health();
  TapRight();  // the monster
  TapRight();  // the chest
  EXPECT_EQ(player()->get_Health(), hearts + 1);

  // Two rows are gone, a monster and a chest, so the alternation again puts a chest at index 1.
  ASSERT_EQ(stage().PendingRows[1]->Kind, ChestRow);
  // A Ref tests false once its object is gone, which a raw pointer couldn't show after the chest
  // opens by itself.
  engine::Ref<Chest> chest = stage().PendingRows[1]->Chest;
  engine::Ref<RowData> chestRow = stage().PendingRows[1];
  chest->Reward = ExtraHeart;
  SetPiece(0, Right, 1);
  TapRight();  // the monster; the chest is next and armed
  ASSERT_EQ(next(), chestRow.get());
  // Shorter than one frame of 1/60 s, so the next frame runs the timer out.
  chest->Timer = 0.001f;
  Frames(1);
  EXPECT_FALSE(chest);  // opened by itself and gone
  EXPECT_EQ(player()->get_Health(), hearts + 1);
  EXPECT_NE(next(), chestRow.get());
}

// A chest tapped open is hidden and kept; the next chest of its reward is that one, standing
// where and as a new one would, and taking the ids a new one takes.
TEST_F(RoundTest, ATappedChestIsKeptForTheNextOfItsReward) {
  StartChestRound();
  ASSERT_EQ(stage().PendingRows[1]->Kind, ChestRow);
  engine::Ref<Chest> opened = stage().PendingRows[1]->Chest;
  const int reward = opened->Reward;
  // Each probe object takes an id itself, hence the final minus one. If the first probe gets 100
  // and make creates three objects, the second gets 104, and 104 - 100 - 1 = 3.
  auto idsTakenBy = [](auto&& make) {
    const int before = engine::Object().GetInstanceID();
    make();
    return engine::Object().GetInstanceID() - before - 1;
  };
  ChestSpawner& chests = *gm().Chests;
  Tile* tile = stage().Rows.back();
  RowData* fresh = nullptr;
  // Spawned before the tap, while the opened chest is still on the path, so this is a separate
  // chest to compare the reused one with. The reward varies from spawn to spawn, so it tries up to
  // 200 times for a match.
  for (int i = 0; i < 200 && (!fresh || fresh->Chest->Reward != reward); ++i) fresh = chests.SpawnChest(tile);
  ASSERT_EQ(fresh->Chest->Reward, reward);
  TapRight();  // the monster
  TapRight();  // the chest
  ASSERT_TRUE(opened);
  EXPECT_FALSE(opened->gameObject()->activeSelf());
  EXPECT_EQ(opened->transform()->parent(), nullptr);

  // A new build of the same reward takes as many ids as the reuse does.
  const int buildIds = idsTakenBy([&] {
    engine::GameObject* c = engine::Instantiate(*chests.ChestPrefab, engine::Vector3{}, engine::Quaternion{});
    engine::Instantiate(*chests.RewardPrefabs[static_cast<size_t>(reward)], c->transform());
    engine::DestroyImmediate(c);
  });
  RowData* again = nullptr;
  // Overwritten on every pass; the loop ends at the first matching reward, so the value left
  // belongs to the spawn that reused the chest.
  int reuseIds = 0;
  for (int i = 0; i < 200 && (!again || again->Chest->Reward != reward); ++i)
    reuseIds = idsTakenBy([&] { again = chests.SpawnChest(tile); });
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Chest.get(), opened.get());
  EXPECT_EQ(reuseIds, buildIds);
  EXPECT_TRUE(again->gameObject()->activeInHierarchy());
  EXPECT_EQ(again->transform()->parent(), chests.Holder.get());
  EXPECT_LT(engine::Vector3::Distance(again->transform()->position(), tile->transform()->position()), 1e-5f);
  EXPECT_EQ(again->Chest->Hits, fresh->Chest->Hits);
  EXPECT_FALSE(again->Chest->Opened);
  EXPECT_FALSE(again->Chest->Armed);
  EXPECT_EQ(again->Kind, ChestRow);
  EXPECT_EQ(again->Index, tile->Row->Index);
}

// A chest tapped open while a tween scales it: placed again, it keeps the scale it is placed with.
TEST_F(RoundTest, AChestKeptWhileTweenedIsPlacedAgainStill) {
  StartChestRound();
  ASSERT_EQ(stage().PendingRows[1]->Kind, ChestRow);
  engine::Ref<Chest> opened = stage().PendingRows[1]->Chest;
  const int reward = opened->Reward;
  tween::DOScale(opened->transform(), {3, 3, 3}, 1.0f);
  // Two frames into a one-second tween, so it is still running when the chest is tapped open.
  Frames(2);
  ASSERT_GT(opened->transform()->localScale().y, 1.0f);
  TapRight();  // the monster
  TapRight();  // the chest
  ASSERT_TRUE(opened);
  ASSERT_FALSE(opened->gameObject()->activeSelf());

  ChestSpawner& chests = *gm().Chests;
  Tile* tile = stage().Rows.back();
  RowData* again = nullptr;
  for (int i = 0; i < 200 && (!again || again->Chest->Reward != reward); ++i) again = chests.SpawnChest(tile);
  ASSERT_EQ(again->Chest.get(), opened.get());
  const engine::Vector3 placed = again->transform()->localScale();
  EXPECT_EQ(placed.y, 1.0f);
  // 1.5 s, longer than the whole tween: one still alive would have pulled the scale to 3 by now.
  Frames(90);
  EXPECT_EQ(again->transform()->localScale().x, placed.x);
  EXPECT_EQ(again->transform()->localScale().y, placed.y);
}

// A chest that opened by itself is gone for whoever held it once the frame is over, its row as
// well; the next chest of its reward is that one, as a new one, taking the ids a new one takes.
TEST_F(RoundTest, AChestThatOpenedByItselfIsKeptOnceGoneForTheNextOfItsReward) {
  StartChestRound();
  ASSERT_EQ(stage().PendingRows[1]->Kind, ChestRow);
  engine::Ref<Chest> chest = stage().PendingRows[1]->Chest;
  engine::Ref<RowData> chestRow = stage().PendingRows[1];
  // A raw pointer, because the Refs turn false when the chest goes, although the object itself
  // stays hidden for reuse.
  engine::GameObject* const kept = chest->gameObject();
  const int reward = chest->Reward;
  SetPiece(0, Right, 1);
  TapRight();  // the monster; the chest is next and armed
  chest->Timer = 0.001f;
  Frames(1);
  EXPECT_FALSE(chest);
  EXPECT_FALSE(chestRow);
  EXPECT_NE(next(), chestRow.get());
  EXPECT_FALSE(kept->activeSelf());
  EXPECT_EQ(kept->transform()->parent(), nullptr);

  auto idsTakenBy = [](auto&& make) {
    const int before = engine::Object().GetInstanceID();
    make();
    return engine::Object().GetInstanceID() - before - 1;
  };
  ChestSpawner& chests = *gm().Chests;
  const int buildIds = idsTakenBy([&] {
    engine::GameObject* c = engine::Instantiate(*chests.ChestPrefab, engine::Vector3{}, engine::Quaternion{});
    engine::Instantiate(*chests.RewardPrefabs[static_cast<size_t>(reward)], c->transform());
    engine::DestroyImmediate(c);
  });
  Tile* tile = stage().Rows.back();
  RowData* again = nullptr;
  int reuseIds = 0;
  for (int i = 0; i < 200 && (!again || again->Chest->Reward != reward); ++i)
    reuseIds = idsTakenBy([&] { again = chests.SpawnChest(tile); });
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameObject(), kept);
  EXPECT_EQ(reuseIds, buildIds);
  EXPECT_TRUE(again->gameObject()->activeInHierarchy());
  EXPECT_FALSE(again->Chest->Opened);
  EXPECT_FALSE(again->Chest->Armed);
  // The row and chest must point at each other again after reuse, since both counted as gone in
  // between.
  EXPECT_EQ(again->Chest->Row.get(), again);
  EXPECT_EQ(again->Index, tile->Row->Index);
}

// A chest that opens by itself as the path is cleared goes with the rest.
TEST_F(RoundTest, AChestThatOpenedByItselfAsThePathIsClearedGoesWithIt) {
  StartChestRound();
  ASSERT_EQ(stage().PendingRows[1]->Kind, ChestRow);
  SetPiece(0, Right, 1);
  TapRight();
  // Kept as an id, because the object is expected to be destroyed and a pointer to it couldn't be
  // used afterwards.
  const int chest = next()->gameObject()->GetInstanceID();
  next()->Chest->Attack();  // opens by itself
  // Cleared in the same frame as the opening, before the frame's end at which such a chest would
  // be put aside for reuse.
  stage().Clear();
  Frames(1);
  for (const auto& go : eng().objects()) EXPECT_NE(go->GetInstanceID(), chest) << "destroyed";
}

TEST_F(RoundTest, RoundStartAndEndCountTasks) {
  FocusTask(1001);
  round().StartRound();
  EXPECT_EQ(Counter(), 1);
  EXPECT_EQ(stats().GetRoundsPlayed(), 1);
  FocusTask(1040);
  round().StartTime = eng().time();
  Frames(1, 0.3f);
  // The 0.3 s frame plus 12.6 s gives 12.9 s; the counter must read 12, so part seconds are
  // dropped, not rounded.
  round().StartTime -= 12.6f;  // 12.9 s in all
  round().End();
  EXPECT_EQ(Counter(), 12);
}

TEST_F(RoundTest, AStoredChoiceOutOfRangePlaysTheDefaultThemeAndCharacter) {
  engine::PlayerPrefs::SetInt("player.theme", 9);
  engine::PlayerPrefs::SetInt("player.character", 32);
  engine::PlayerPrefs::SetInt(LocalStats::kKeys[0], 1);  // a returning player: the home screen
  Restart();
  // The singletons are reset before the scene loads, so the new scene doesn't meet those of the
  // previous one.
  jx::ResetSingletonsForTests();
  eng().LoadScene(BuildGameScene);
  Frames(1);
  StartMonsterRound();
  ASSERT_NE(gm().Config, nullptr);
  ASSERT_FALSE(stage().PendingRows.empty());
  EXPECT_NE(stage().Rows.front()->Visual, nullptr);   // the tiles have a look
  EXPECT_NE(next()->Monster->get_Anim(), nullptr);     // and so have the monsters
  EXPECT_NE(player()->ModelSide0, nullptr);            // the player is drawn
  EXPECT_EQ(stats().get_Theme(), 0);
  EXPECT_EQ(stats().get_Character(), 0);
}

// Side decorations kept from the path behind belong to the theme they were built for: a theme
// chosen since shows its own on the path built after it.
TEST_F(RoundTest, AThemeChosenSinceShowsItsOwnSideDecorations) {
  auto spriteOf = [](engine::GameObject* deco) {
    auto* r = deco->GetComponentInChildren<engine::SpriteRenderer>(true);
    return r ? r->sprite.get() : nullptr;
  };
  // The ASSERT inside leaves just this lambda, not the test, when it fails.
  auto climbUntil = [&](size_t decorations) {
    for (int i = 0; i < 600 && stage().Decorations.size() < decorations; ++i) {
      TapRight();
      Frames(8);
    }
    ASSERT_GE(stage().Decorations.size(), decorations);
  };
  StartMonsterRound();
  climbUntil(4);
  engine::GameObject* old = engine::Instantiate(*stage().DecorationPrefab);
  const auto* oldSprite = spriteOf(old);
  engine::DestroyImmediate(old);
  // Trimmed off the path behind: parked for reuse.
  for (engine::GameObject* d : stage().Decorations) gm().Pool->ReturnDecoration(d);
  // The pool holds these now; left in the list, they would be counted as decorations of the path
  // too.
  stage().Decorations.clear();

  stats().SetTheme(1);
  stats().ResolveTheme();
  GameRound::ApplyTheme();
  Frames(1);
  engine::GameObject* fresh = engine::Instantiate(*stage().DecorationPrefab);
  const auto* newSprite = spriteOf(fresh);
  engine::DestroyImmediate(fresh);
  ASSERT_NE(newSprite, nullptr);
  // If both themes shared a sprite, the final loop couldn't tell a leftover decoration from a new
  // one.
  ASSERT_NE(newSprite, oldSprite);
  StartMonsterRound();
  climbUntil(8);
  for (engine::GameObject* d : stage().Decorations) EXPECT_EQ(spriteOf(d), newSprite);
}

TEST_F(RoundTest, NoInterstitialAtScoreTwenty) {
  StartMonsterRound();
  for (int i = 0; i < 50; ++i) {
    // Set before each Finish, so the result doesn't depend on what the call leaves in the score.
    gm().Score = 20;
    round().Finish();
  }
  EXPECT_EQ(AdManager::Instance()->interstitialsAsked, 0);
  int shown = 0;
  for (int i = 0; i < 200; ++i) {
    gm().Score = 21;
    round().Finish();
  }
  shown = AdManager::Instance()->interstitialsAsked;
  // Above twenty an ad is asked for by chance, so the check takes a wide band: 11 to 79 asks in
  // 200 rounds.
  EXPECT_GT(shown, 10);
  EXPECT_LT(shown, 80);
}

TEST_F(RoundTest, SeededRoundToDeathGoesThroughEveryState) {
  std::vector<int> states{gm().State};
  // Records changes only. It runs both before and after each frame, so a state entered by a tap is
  // noted even if the frame then moves on to another.
  auto note = [&] {
    if (states.back() != gm().State) states.push_back(gm().State);
  };
  round().StartRound();
  note();
  int taps = 0;
  // At most 600 s of play, so a round that never ends fails the state check instead of hanging.
  for (int frame = 0; frame < 60 * 600 && gm().State != Idle; ++frame) {
    if (frame % 8 == 0 && (gm().State == Ready || gm().State == Playing)) {
      // Every fourth tap goes to the wrong side, which costs hearts and brings the round to its
      // end. A right tap is skipped while no side is wanted, though it still counts in the cycle.
      if (++taps % 4 == 0) TapWrong();
      else if (Wanted() >= 0) TapRight();
    }
    note();
    Frames(1);
    note();
  }
  EXPECT_EQ(states, (std::vector<int>{Idle, Ready, Playing, Dead, Idle}));
  EXPECT_GT(stats().GetBestScore(), 0);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(LocalStats::kKeys[0], 0), stats().GetBestScore());
}

}  // namespace

namespace {

using testing_support::GameSceneTest;
using namespace game;

TEST_F(GameSceneTest, MenuPlayButtonStartsARoundAndTheHudButtonsTap) {
  // Keeps chests far from the start, so row 0 is a monster that SetPiece can shape. It must be set
  // before the click that starts the round.
  gm().Config->ChestDistanceMin = 1000;
  gm().Config->ChestDistanceMax = 1001;
  ASSERT_EQ(gm().State, Idle);
  ASSERT_NE(engine::ui::EventSystem::Click({360, 540}), nullptr);  // the menu's play button
  EXPECT_EQ(gm().State, Ready);
  SetPiece(0, Left, 1);
  RowData* first = next();
  EXPECT_NE(engine::ui::EventSystem::Click({170, 190}), nullptr);  // the left button
  EXPECT_NE(next(), first);
  EXPECT_EQ(gm().State, Playing);
  // The same point that hit the play button before now hits nothing.
  EXPECT_EQ(engine::ui::EventSystem::Click({360, 540}), nullptr);  // the menu is gone
}

}  // namespace

namespace {

using testing_support::GameSceneTest;
using namespace game;

TEST_F(GameSceneTest, PatternMarkersShowDimAndClear) {
  GameHud& hud = *GameHud::Instance();
  hud.Show();
  hud.ShowSequenceMarkers({true, false, true});
  ASSERT_EQ(hud.MarkerHolder->childCount(), 3);
  auto done = [&](int i) {
    return hud.MarkerHolder->GetChild(i)->GetComponent<engine::Animator>()->GetBool(GameHud::kMarkerDone);
  };
  EXPECT_EQ(hud.MarkerHolder->GetChild(1)->gameObject()->name(), "MarkerLeft");
  // The argument is the number of steps done, not an index: after 2, markers 0 and 1 are done and
  // marker 2 isn't.
  hud.MarkSequenceProgress(1);
  hud.MarkSequenceProgress(2);
  EXPECT_TRUE(done(0));
  EXPECT_TRUE(done(1));
  EXPECT_FALSE(done(2));
  // The done flag is set at once, but the dimmer colour needs a frame of the animator to show.
  Frames(1);
  EXPECT_LT(hud.MarkerHolder->GetChild(0)->GetComponent<engine::ui::Image>()->color.a, 1) << "a done marker dims";
  // Resetting takes the done flags off and keeps the markers; clearing removes them, with no frame
  // needed before the holder is empty.
  hud.ResetSequenceMarkers();
  EXPECT_FALSE(done(0));
  hud.ClearSequenceMarkers();
  EXPECT_EQ(hud.MarkerHolder->childCount(), 0);
}
}  // namespace
