#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "game/Autoplay.h"
#include "game/GameScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/os/DataFolder.h"

namespace {

int RunHeadless(const app::Options& o) {
  engine::Engine e;
  e.LoadScene(game::BuildGameScene);
  const float step = 1.0f / 60.0f;
  for (int i = 0; i < o.frames && !e.quitRequested(); ++i) e.Step(step);
  std::printf("headless: %d frames, %.2f s of game time\n", e.frameCount(), e.time());
  e.Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  auto options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "tapclimb: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(app::HelpText().c_str(), stdout);
    return 0;
  }
  if (!options->dataDir.empty()) os::SetDataFolder(options->dataDir);
  if (options->seed) engine::Random::InitState(*options->seed);
  if (options->autoplayRounds > 0) {
    game::AutoplayOptions a;
    a.rounds = options->autoplayRounds;
    a.seed = options->seed.value_or(1);
    a.errorRate = options->errorRate;
    a.tapDelay = options->tapDelay;
    game::RunAutoplay(a, std::cout);
    return 0;
  }
  // The window comes with the desktop backend; until then every run is headless.
  return RunHeadless(*options);
}
