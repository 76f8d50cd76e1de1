// What the game benches share: the program's count of allocations (CountingNew.cpp replaces
// operator new to keep it) and the game's scene loaded in a data folder of the run's own.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "Assets/JXGameCore/Singleton.h"
#include "game/GameScene.h"
#include "game/round/GameManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/os/DataFolder.h"

namespace bench_game {

// Allocations made by the whole program so far.
long long Allocations();

struct Scene {
  Scene() {
    // A folder of this run's own: two runs at once must not share (and remove) one.
    std::string pattern = (std::filesystem::temp_directory_path() / "tapclimb-bench-game-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("bench: cannot make a temporary folder");
    dir = pattern;
    os::SetDataFolder(dir);
    engine::PlayerPrefs::SetDurable(false);
    engine::Debug::SetEcho(false);
    engine::Random::InitState(42);
    jx::ResetSingletonsForTests();
    e = std::make_unique<engine::Engine>();
    e->LoadScene(game::BuildGameScene);
    for (int i = 0; i < 30; ++i) e->Step(1.0f / 60);  // prewarmed pools
  }
  ~Scene() {
    e->Quit();
    e.reset();
    jx::ResetSingletonsForTests();
    std::filesystem::remove_all(dir);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  game::GameManager& gm() { return *game::GameManager::Instance(); }

  std::filesystem::path dir;
  std::unique_ptr<engine::Engine> e;
};

}  // namespace bench_game
