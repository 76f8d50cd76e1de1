#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenKit.h"

using namespace engine;

// Counts heap allocations, so that the figures also show that a running frame allocates nothing.
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// GCC sees free() behind a delete and takes it for a mismatch; here it is the pair's own release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void Report(benchmark::State& state, int n, long allocationsBefore) {
  const double frames = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_tween"] =
      benchmark::Counter(frames * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - allocationsBefore) / frames;
}

// Cost of one frame per running tween: n moves on n transforms, long enough never to finish.
// The engine's own frame cost without behaviours is part of the figure and negligible.
void BM_MovePerTween(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e;
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("t")->transform();
    tween::DOMove(t, {static_cast<float>(i), 1, 0}, 1e6f);
  }
  e.Step(1.0f / 60);
  const long before = g_allocations.load();
  for (auto _ : state) e.Step(1.0f / 60);
  Report(state, n, before);
}
BENCHMARK(BM_MovePerTween)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same with each move a member of its own sequence (the score popup's shape).
void BM_SequencedMovePerTween(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Engine e;
  for (int i = 0; i < n; ++i) {
    Transform* t = GameObject::Create("t")->transform();
    tween::Sequence().Append(tween::DOMove(t, {static_cast<float>(i), 1, 0}, 1e6f));
  }
  e.Step(1.0f / 60);
  const long before = g_allocations.load();
  for (auto _ : state) e.Step(1.0f / 60);
  Report(state, n, before);
}
BENCHMARK(BM_SequencedMovePerTween)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
