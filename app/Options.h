#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool headless = false;
  bool help = false;
  int frames = 600;
  std::optional<std::uint64_t> seed;
  std::string dataDir;
  int autoplayRounds = 0;  // 0: no autoplay
  double errorRate = 0.15;
  double tapDelay = 0.15;
  std::string screenshot;  // with headless: the PNG of the last frame goes here
};

// Parses the command line; on a bad argument returns nothing and sets error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string HelpText();

}  // namespace app
