#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>

namespace engine {
class Engine;
}

namespace game {

struct AutoplayOptions {
  int rounds = 1;
  std::uint64_t seed = 1;
  double errorRate = 0.15;  // share of taps sent to the wrong side
  double tapDelay = 0.15;   // seconds of game time between two taps
  double maxRoundSeconds = 1800;  // a flawless player never dies; such a round is cut here
};

struct AutoplayTotals {
  int rounds = 0;
  long long score = 0;
  long long rowsCleared = 0;
  long long kills = 0;
  double seconds = 0;
  int cut = 0;  // rounds stopped at the time limit
};

// Plays whole rounds headless through the game's own input path, as a player would.
// Prints one line per round and a line of totals.
class RowData;

// The side a row asks to be tapped on (a chest takes either: right), or -1 while a special
// monster has not drawn its pattern yet.
int WantedSide(RowData* row);

// onFrame, when given, is called after every frame (for example to draw one of them).
AutoplayTotals RunAutoplay(const AutoplayOptions& options, std::ostream& out,
                           const std::function<void(engine::Engine&)>& onFrame = {});

}  // namespace game
