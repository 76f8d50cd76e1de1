#pragma once
// An engine per test with every singleton and every hook of the data classes back at its start.
#include "Assets/JXGameCore/Singleton.h"
#include "EngineFixture.h"
#include "game/data/DifficultyConfig.h"
#include "game/data/LocalStats.h"
#include "game/data/TaskProgress.h"
#include "platform/engine/Resources.h"

namespace testing_support {

class DataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetHooks();
  }
  void TearDown() override {
    ResetHooks();
    engine::Resources::SetAssetsFolder({});
    EngineTest::TearDown();
  }
  // A relaunch: the engine quits and a new one reads the stored files again.
  void Relaunch() {
    Restart();
    jx::ResetSingletonsForTests();
  }

 private:
  static void ResetHooks() {
    jx::ResetSingletonsForTests();
    game::DifficultyConfig::ScoreSource = nullptr;
    game::LocalStats::CountUnlockedCharacters = nullptr;
    game::LocalStats::CountUnlockedThemes = nullptr;
    game::LocalStats::ReportBestScore = nullptr;
    game::TaskProgress::TrackEvent = nullptr;
  }
};

}  // namespace testing_support
