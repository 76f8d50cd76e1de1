#pragma once

namespace game {

// The value of GameManager::State.
enum GameState : int {
  Idle = 0,
  Ready = 1,
  Playing = 2,
  Dead = 3,
  Paused = 4,
  Tutorial = 5,
};

// A tap's direction, passed through the whole tap path. 2 is not used.
namespace Direction {
inline constexpr int Right = 0;
inline constexpr int Left = 1;
inline constexpr int Auto = 3;
}  // namespace Direction

}  // namespace game
