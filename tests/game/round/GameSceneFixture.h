#pragma once
// The whole game scene on a manual clock, with helpers to tap like a player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "Assets/JXGameCore/Singleton.h"
#include "game/Autoplay.h"
#include "game/round/BossSequence.h"
#include "game/data/CharacterRoster.h"
#include "game/round/ChestSpawner.h"
#include "game/data/DifficultyConfig.h"
#include "game/ui/GameHud.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIRoot.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/GameScene.h"
#include "game/round/GameState.h"
#include "game/data/LocalStats.h"
#include "game/round/Monster.h"
#include "game/round/Player.h"
#include "game/round/RowData.h"
#include "game/round/StageBuilder.h"
#include "game/data/TaskProgress.h"
#include "platform/engine/Resources.h"

namespace testing_support {

class GameSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
    // A returning player's launch opens the home screen (a first one opens the tutorial); the
    // best score is cleared again once it has, so that every test counts from nothing.
    if (!FirstLaunch()) engine::PlayerPrefs::SetInt(game::LocalStats::kKeys[0], 1);
    BeforeLaunch();
    eng().LoadScene(game::BuildGameScene);
    Frames(1);
    engine::PlayerPrefs::DeleteKey(game::LocalStats::kKeys[0]);
  }
  virtual bool FirstLaunch() const { return false; }
  virtual void BeforeLaunch() {}  // what the stored data holds at launch
  void TearDown() override {
    eng().Quit();
    if (!assets_.empty()) {
      engine::Resources::SetAssetsFolder(TAPCLIMB_ASSETS_DIR);
      game::TaskProgress::LoadTaskTable();
      std::filesystem::remove_all(assets_);
    }
    jx::ResetSingletonsForTests();
    EngineTest::TearDown();
  }

  game::GameManager& gm() { return *game::GameManager::Instance(); }
  game::GameRound& round() { return *gm().Round; }
  game::StageBuilder& stage() { return *gm().Stage; }
  game::Player* player() { return game::CharacterRoster::Instance()->Player; }
  game::RowData* next() { return stage().PeekNextRow(); }

  // The side the next row asks for (-1 when a special has no pattern yet).
  int Wanted() { return game::WantedSide(next()); }
  void Tap(int dir) {
    if (dir == game::Direction::Left) game::GameHud::Instance()->OnLeft();
    else game::GameHud::Instance()->OnRight();
  }
  void TapRight() { Tap(Wanted()); }
  void TapWrong() { Tap(1 - Wanted()); }

  // Plays a level whose task counts `id` (with a target out of reach), so that the task
  // counter shows what was counted for that id. The table comes from an assets folder of the
  // test's own that holds the shipped tuning.
  void FocusTask(int id) {
    if (assets_.empty()) {
      assets_ = MakeTempFolder("assets");
      std::filesystem::copy_file(engine::Resources::assetsFolder() / "difficulty.json", assets_ / "difficulty.json");
      engine::Resources::SetAssetsFolder(assets_);
    }
    std::ofstream out(assets_ / "tasks.json", std::ios::trunc);
    out << "{\"levels\": [[" << id << ", 1000000]";
    for (int i = 1; i < game::TaskProgress::kLevelCount; ++i) out << ", [1001, 1]";
    out << "]}\n";
    out.close();
    ASSERT_TRUE(game::TaskProgress::LoadTaskTable());
    stats().SetCurrentLevel(1);
    stats().SetTaskCounter(0);
  }
  int Counter() { return stats().GetTaskCounter(); }
  game::LocalStats& stats() { return *game::LocalStats::Instance(); }

  void StartRound() {
    // As the menu's play button does: the menu goes (within a second) and the round starts.
    if (game::UIRoot* ui = game::UIRoot::Instance(); ui && ui->Home) ui->Home->Hide();
    round().StartRound();
    Frames(70);  // the stage appears and becomes active after a second
  }

  // A round whose first rows hold only ordinary monsters.
  void StartMonsterRound() {
    gm().Config->ChestDistanceMin = 1000;
    gm().Config->ChestDistanceMax = 1001;
    StartRound();
  }
  // Gives the i-th pending monster a type and a number of hits.
  game::Monster* SetPiece(size_t i, int type, int hits) {
    game::Monster* m = stage().PendingRows.at(i)->Monster;
    m->SetType(type);
    m->SetHits(hits);
    m->ResetHits();
    return m;
  }

 private:
  std::filesystem::path assets_;
};

}  // namespace testing_support
