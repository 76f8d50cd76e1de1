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

// A round's frame: of `n` registered behaviours only one in ten can run (the rest are on pooled
// or hidden objects, or disabled); with arg 1, a behaviour early in the pass also parks and takes
// back an object every frame.
struct Toggler : MonoBehaviour {
  GameObject* target = nullptr;
  void Update() override {
    target->SetActive(false);
    target->SetActive(true);
  }
};
void BM_FrameFewRunnable(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e;
  std::vector<GameObject*> made;
  for (int i = 0; i < n; ++i) {
    made.push_back(GameObject::Create("t"));
    made.back()->AddComponent<Ticker>();
  }
  if (state.range(1)) made[1]->AddComponent<Toggler>()->target = made[2];
  e.Step(1.0f / 60);
  for (int i = 0; i < n; ++i)
    if (i % 10 != 0) {
      if (i % 3 == 0)
        made[static_cast<size_t>(i)]->GetComponent<Ticker>()->SetEnabled(false);
      else
        made[static_cast<size_t>(i)]->SetActive(false);
    }
  e.Step(1.0f / 60);
  for (auto _ : state) e.Step(1.0f / 60);
  state.counters["ns_per_registered"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameFewRunnable)
    ->ArgsProduct({{10000}, {0, 1}})
    ->ArgNames({"behaviours", "toggling"})
    ->Unit(benchmark::kMicrosecond);

struct Look : MonoBehaviour {};
struct Row : MonoBehaviour {};
struct Marker : Component {};

// A tile as the stage keeps it: an object with two looks below it and a few components.
GameObject* MakeTile(Transform* parent) {
  GameObject* go = GameObject::Create("tile", parent);
  go->AddComponent<Look>();
  go->AddComponent<Row>();
  go->AddComponent<Marker>();
  for (int i = 0; i < 2; ++i) GameObject::Create("look", go->transform())->AddComponent<Look>();
  return go;
}

// A stage of `n` tiles under an offset, scaled root, and a pool holder: one iteration parks the
// oldest tile (placed out of sight, then moved under the holder keeping its world pose) and takes
// the oldest parked one back to the stage's end, as the path's extension does.
void BM_ParkAndTakeBack(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e;
  GameObject* world = GameObject::Create("world");
  world->transform()->SetLocalPosition({0, -3, 0});
  GameObject* stage = GameObject::Create("stage", world->transform());
  stage->transform()->SetLocalScale({1.5f, 1.5f, 1});
  GameObject* holder = GameObject::Create("pool");
  std::vector<GameObject*> tiles;
  for (int i = 0; i < n; ++i) tiles.push_back(MakeTile(stage->transform()));
  for (int i = 0; i < n / 2; ++i) {
    tiles[static_cast<size_t>(i)]->transform()->SetPosition({-100, -100, 0});
    tiles[static_cast<size_t>(i)]->transform()->SetParent(holder->transform(), true);
  }
  e.Step(1.0f / 60);
  Transform* s = stage->transform();
  Transform* h = holder->transform();
  float y = 0;
  for (auto _ : state) {
    Transform* oldest = s->GetChild(0);
    oldest->SetPosition({-100, -100, 0});
    oldest->SetParent(h, true);
    Transform* back = h->GetChild(0);
    back->SetPosition({0, y += 0.5f, 0});
    back->SetParent(s, true);
  }
  benchmark::DoNotOptimize(y);
}
BENCHMARK(BM_ParkAndTakeBack)->Arg(400)->Unit(benchmark::kNanosecond);

// Deactivating and reactivating a tile with its looks (the handlers may change the hierarchy, so
// the children are walked from a copy).
void BM_SetActiveTile(benchmark::State& state) {
  Engine e;
  GameObject* tile = MakeTile(nullptr);
  e.Step(1.0f / 60);
  for (auto _ : state) {
    tile->SetActive(false);
    tile->SetActive(true);
  }
}
BENCHMARK(BM_SetActiveTile)->Unit(benchmark::kNanosecond);

// A frame that makes a few objects and destroys as many, in a scene of `n` objects: what the
// creation and the reap at the frame's end cost, per object made.
void BM_CreateAndReap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr int kPerFrame = 8;
  Engine e;
  for (int i = 0; i < n / 6; ++i) MakeTile(nullptr);
  std::vector<GameObject*> made;
  e.Step(1.0f / 60);
  for (auto _ : state) {
    for (GameObject* go : made) Destroy(go);
    made.clear();
    for (int i = 0; i < kPerFrame; ++i) {
      GameObject* go = GameObject::Create("effect");
      go->AddComponent<Look>();
      made.push_back(go);
    }
    e.Step(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * kPerFrame);
}
BENCHMARK(BM_CreateAndReap)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Looking up a tile's components on pooled objects that have not been touched for a while (each
// lookup goes to another of `n` tiles).
void BM_GetComponentCold(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e;
  std::vector<GameObject*> tiles;
  for (int i = 0; i < n; ++i) tiles.push_back(MakeTile(nullptr));
  size_t i = 0;
  for (auto _ : state) {
    GameObject* t = tiles[i];
    i = (i + 7919) % tiles.size();
    benchmark::DoNotOptimize(t->GetComponent<Marker>());
    benchmark::DoNotOptimize(t->GetComponent<Row>());
  }
}
BENCHMARK(BM_GetComponentCold)->Arg(4000)->Unit(benchmark::kNanosecond);

// A behaviour that starts a short coroutine every frame, as a tile's crumble does per row.
struct Crumbler : MonoBehaviour {
  IEnumerator ReturnAfter(Ref<GameObject> obj, float delay) {
    co_yield WaitForSeconds(delay);
    if (obj) obj->SetActive(true);
  }
  Ref<GameObject> target;
  void Update() override { StartCoroutine(ReturnAfter(target, 0.1f)); }
};
void BM_CoroutinePerFrame(benchmark::State& state) {
  Engine e;
  auto* c = GameObject::Create("crumbler")->AddComponent<Crumbler>();
  c->target = GameObject::Create("tile");
  for (int i = 0; i < 30; ++i) e.Step(1.0f / 60);
  for (auto _ : state) e.Step(1.0f / 60);
}
BENCHMARK(BM_CoroutinePerFrame)->Unit(benchmark::kNanosecond);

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
