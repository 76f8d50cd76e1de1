#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/os/DataFolder.h"

using namespace engine;

namespace {

struct Ticker : MonoBehaviour {
  float acc = 0;
  void Update() override { acc += 0.5f; }
};

// Cost of one frame per active behaviour, with 10,000 of them.
void BM_FramePerBehaviour(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e;
  for (int i = 0; i < n; ++i) GameObject::Create("t")->AddComponent<Ticker>();
  e.Step(1.0f / 60);
  for (auto _ : state) e.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_behaviour"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerBehaviour)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One save of the fourteen keys of the player data. fsync:0 is the write alone; on ext4 the
// rename over the old file also starts writeback, so the same save is timed on tmpfs too.
void BM_PrefsSave14(benchmark::State& state) {
  const bool tmpfs = state.range(1) != 0;
  if (tmpfs && !std::filesystem::is_directory("/dev/shm")) {
    state.SkipWithError("no /dev/shm");
    return;
  }
  auto dir = (tmpfs ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path()) /
             "tapclimb-bench-prefs";
  std::filesystem::create_directories(dir);
  os::SetDataFolder(dir);
  PlayerPrefs::Reload();
  PlayerPrefs::SetDurable(state.range(0) != 0);
  for (int i = 0; i < 14; ++i) PlayerPrefs::SetInt("stat_key_" + std::to_string(i), i * 1000);
  int round = 0;
  for (auto _ : state) {
    PlayerPrefs::SetInt("stat_key_0", ++round);  // something to write each time
    benchmark::DoNotOptimize(PlayerPrefs::Save());
  }
  PlayerPrefs::SetDurable(true);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSave14)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"fsync", "tmpfs"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
