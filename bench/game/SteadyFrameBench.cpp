// Allocations of a round's frames over a fixed number of frames: RoundFrame's play (a correct tap
// every eighth frame, the shielded player climbing, rounds started again when one ends), from the
// first round's start and once warm. Frames that extend the path are left out, as in RoundFrame;
// what they leave alive in addition is counted apart.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "Assets/JXGameCore/Singleton.h"
#include "game/Autoplay.h"
#include "game/GameScene.h"
#include "game/data/CharacterRoster.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/round/Player.h"
#include "game/round/StageBuilder.h"
#include "game/ui/GameHud.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/os/DataFolder.h"

#include "BenchScene.h"

namespace {

using bench_game::Allocations;

struct Round : bench_game::Scene {
  Round() { gm().Round->StartRound(); }

  // One frame of play; answers whether it left the path as it was.
  bool Frame() {
    game::GameManager& m = gm();
    if (m.State == game::Idle) m.Round->StartRound();
    if (game::Player* p = game::CharacterRoster::Instance()->Player) p->Health = 1000000;
    const size_t rows = m.Stage->Rows.size();
    if (++frame % 8 == 0 && (m.State == game::Ready || m.State == game::Playing)) {
      const int side = game::WantedSide(m.Stage->PeekNextRow());
      if (side == game::Direction::Left) game::GameHud::Instance()->OnLeft();
      else if (side == game::Direction::Right) game::GameHud::Instance()->OnRight();
    }
    e->Step(1.0f / 60);
    return m.Stage->Rows.size() == rows;
  }

  long long frame = 0;
};

// Plays range(0) frames unmeasured, then range(1) measured frames in the one iteration, so that
// two builds are compared over the very same frames.
void RoundFrames(benchmark::State& state) {
  Round r;
  for (long long f = 0; f < state.range(0); ++f) r.Frame();
  long long steadyAllocations = 0, steadyFrames = 0, framesWithAllocations = 0, most = 0;
  long long extensions = 0, objectsCreated = 0;
  for (auto _ : state) {
    for (long long f = 0; f < state.range(1); ++f) {
      const long long before = Allocations();
      const long long objectsBefore = static_cast<long long>(r.e->objects().size());
      if (r.Frame()) {
        const long long made = Allocations() - before;
        steadyAllocations += made;
        framesWithAllocations += made > 0;
        most = std::max(most, made);
        ++steadyFrames;
      } else {
        // Objects alive after the frame that extended the path less those before it: what the
        // extension built, net of what was destroyed meanwhile.
        objectsCreated += static_cast<long long>(r.e->objects().size()) - objectsBefore;
        ++extensions;
      }
    }
  }
  const double frames = steadyFrames ? static_cast<double>(steadyFrames) : 1;
  state.counters["allocations_per_steady_frame"] = static_cast<double>(steadyAllocations) / frames;
  state.counters["steady_frames_allocating"] = static_cast<double>(framesWithAllocations) / frames;
  state.counters["most_in_a_steady_frame"] = static_cast<double>(most);
  state.counters["objects_created_per_extension"] =
      extensions ? static_cast<double>(objectsCreated) / static_cast<double>(extensions) : 0;
}
// From the first round's start, as RoundFrame plays; and once warm, after as many frames again.
BENCHMARK(RoundFrames)->Args({0, 21000})->Args({21000, 21000})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
