#pragma once
#include <cstdint>

namespace engine {

// The engine's random source: one seedable stream, so that a seeded run repeats exactly.
struct Random {
  static void InitState(std::uint64_t seed);
  // Uniform integer in [min, max); equal bounds (or max below min) give min.
  static int Range(int min, int max);
  // Uniform float in [min, max].
  static float Range(float min, float max);
  // Uniform float in [0, 1].
  static float value();
  static std::uint32_t NextUInt();
};

}  // namespace engine
