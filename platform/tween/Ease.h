#pragma once
// Easing curves. The numbers are the kit's ease numbers, which game data and callers use as is.
namespace tween {

enum class Ease : int {
  Linear = 1,
  OutQuad = 6,
  InBack = 26,
  OutBack = 27,
};

// What a tween without SetEase uses. Sequences run on linear time.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// True for the values above; anything else (e.g. an ease number read from data) is not known.
bool IsKnownEase(Ease ease);
// The eased progress at t in [0, 1]: 0 at 0 and 1 at 1; the back curves overshoot on the way.
float EaseValue(Ease ease, float t);

}  // namespace tween
