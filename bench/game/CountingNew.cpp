// Every allocation of the program is counted, so that a benchmark can say how many it makes.
#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchScene.h"

// The replaced operators pair malloc with free; GCC cannot see that through the inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

long long bench_game::Allocations() { return g_allocations.load(std::memory_order_relaxed); }
