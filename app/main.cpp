#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "platform/engine/Random.h"
#include "platform/os/DataFolder.h"

int main(int argc, char** argv) {
  // A line at a time, also into a pipe, so that whoever reads the rounds sees each as it ends.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string error;
  auto options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "tapclimb: error: %s\n", error.c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(app::HelpText().c_str(), stdout);
    return 0;
  }
  if (!options->dataDir.empty()) {
    os::SetDataFolder(options->dataDir);
  } else if (!(options->headless && options->autoplayRounds > 0)) {
    // The headless autoplay keeps a folder of its own; everything else uses the player's.
    if (!os::DefaultDataFolder(error)) {
      std::fprintf(stderr, "tapclimb: error: %s\n", error.c_str());
      return 2;
    }
  }
  if (options->seed) engine::Random::InitState(*options->seed);
  return app::Run(*options);
}
