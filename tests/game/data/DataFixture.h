#pragma once
// An engine per test with every singleton back at its start.
#include "Assets/JXGameCore/Singleton.h"
#include "EngineFixture.h"
#include "platform/engine/Resources.h"

namespace testing_support {

class DataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    jx::ResetSingletonsForTests();
  }
  void TearDown() override {
    jx::ResetSingletonsForTests();
    engine::Resources::SetAssetsFolder({});
    EngineTest::TearDown();
  }
  // A relaunch: the engine quits and a new one reads the stored files again.
  void Relaunch() {
    Restart();
    jx::ResetSingletonsForTests();
  }
};

}  // namespace testing_support
