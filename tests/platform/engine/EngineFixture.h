#pragma once
// A fresh engine per test, with its own data folder, so that tests never touch the user's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Social.h"
#include "platform/os/DataFolder.h"

namespace testing_support {

inline std::filesystem::path MakeTempFolder(const std::string& tag) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() /
             ("tapclimb-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  return dir;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = MakeTempFolder("data");
    os::SetDataFolder(dataDir_);
    engine::PlayerPrefs::Reload();
    // The game centre keeps its memory copy (and its report history) for the process: a test
    // starts from the new folder's file, as after a launch.
    engine::Social::Reload();
    engine::Debug::ClearCaptured();
    engine::Random::InitState(1234);
    // Ids number from 1 as at launch, whatever tests ran before in this process: looks whose
    // phase comes from their id then draw the same in every test.
    engine::Object::RestartInstanceIds();
    engine_ = std::make_unique<engine::Engine>();
  }
  void TearDown() override {
    engine_.reset();
    engine::PlayerPrefs::Reload();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  // Runs frames of 1/60 s (or dt).
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine_->Step(dt);
  }
  engine::Engine& eng() { return *engine_; }
  // A restart: the engine quits (saving) and a new one starts reading the files again.
  void Restart() {
    engine_->Quit();
    engine_.reset();
    engine::PlayerPrefs::Reload();
    engine_ = std::make_unique<engine::Engine>();
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
