#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "platform/engine/Random.h"
#include "platform/os/DataFolder.h"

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
  if (!options->dataDir.empty()) {
    os::SetDataFolder(options->dataDir);
  } else if (!os::DefaultDataFolder(error)) {
    std::fprintf(stderr, "tapclimb: %s\n", error.c_str());
    return 2;
  }
  if (options->seed) engine::Random::InitState(*options->seed);
  return app::Run(*options);
}
