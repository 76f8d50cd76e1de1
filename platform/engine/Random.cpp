#include "platform/engine/Random.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {

// xoshiro128** seeded through splitmix64: small, fast and repeatable across platforms.
struct State {
  std::uint32_t s[4];
};

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

State Seeded(std::uint64_t seed) {
  State st;
  std::uint64_t a = SplitMix(seed), b = SplitMix(seed);
  st.s[0] = static_cast<std::uint32_t>(a);
  st.s[1] = static_cast<std::uint32_t>(a >> 32);
  st.s[2] = static_cast<std::uint32_t>(b);
  st.s[3] = static_cast<std::uint32_t>(b >> 32);
  return st;
}

// The stream: seeded from the clock at its first use, unless seeded before. Read on every draw,
// so the test that it is seeded is a flag's read, and the seeding out of line.
State g_state;
std::atomic<bool> g_seeded{false};

[[gnu::noinline, gnu::cold]] State& SeedFromClock() {
  static const bool seeded = [] {
    g_state = Seeded(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    g_seeded.store(true, std::memory_order_release);
    return true;
  }();
  (void)seeded;
  return g_state;
}

inline State& state() {
  if (!g_seeded.load(std::memory_order_acquire)) [[unlikely]]
    return SeedFromClock();
  return g_state;
}

inline std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(std::uint64_t seed) { state() = Seeded(seed); }

// Inline in the draws that take several: the state is found once.
static inline std::uint32_t Next(std::uint32_t* s) {
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

std::uint32_t Random::NextUInt() { return Next(state().s); }

namespace {
// The draws after a first one that fell in the short last interval: out of line, so that the
// common draw keeps nothing across a call.
[[gnu::noinline]] int Redrawn(int min, std::uint32_t* s, std::uint32_t span, std::uint64_t m) {
  const std::uint32_t threshold = (0u - span) % span;
  while (static_cast<std::uint32_t>(m) < threshold) m = static_cast<std::uint64_t>(Next(s)) * span;
  return static_cast<int>(min + static_cast<std::int64_t>(m >> 32));
}

// The first draw of a stream not seeded yet.
[[gnu::noinline, gnu::cold]] int SeededRange(int min, int max) {
  SeedFromClock();
  return Random::Range(min, max);
}
}  // namespace

// Calls out only last, for the rare cases, so that the common draw needs no frame of its own.
#if defined(__GNUC__) && !defined(__clang__)
// The state's four words stored one by one: packed into one vector first, the store takes twice
// the instructions.
[[gnu::optimize("no-tree-slp-vectorize")]]
#endif
int Random::Range(int min, int max) {
  if (max <= min) return min;
  if (!g_seeded.load(std::memory_order_acquire)) [[unlikely]]
    return SeededRange(min, max);
  // Unbiased: multiply-shift with rejection of the short last interval.
  const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
  std::uint32_t* const s = g_state.s;
  const std::uint64_t m = static_cast<std::uint64_t>(Next(s)) * span;
  if (static_cast<std::uint32_t>(m) < span) [[unlikely]]
    return Redrawn(min, s, span, m);
  return static_cast<int>(min + static_cast<std::int64_t>(m >> 32));
}

float Random::value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>(0xFFFFFF); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
