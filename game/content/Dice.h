#pragma once
#include <cstdint>

namespace content {

// A small seeded random source for placing details in drawings and notes in music, so that the
// same content comes out every run without touching the game's own random sequence.
class Dice {
 public:
  explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
    if (state_ == 0) state_ = 1;
    Next();
  }
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Uniform in [0, 1).
  float Unit() { return (Next() >> 8) * (1.0f / 16777216.0f); }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // Whole number in [lo, hi).
  int Int(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo)); }

 private:
  std::uint32_t state_;
};

}  // namespace content
