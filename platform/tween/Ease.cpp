/*
 * Maps linear progress to eased progress with one polynomial per curve; an unknown ease number is
 * treated as linear.
 */
#include "platform/tween/Ease.h"

namespace tween {
namespace {
// The usual overshoot of the back curves (about 10 %).
constexpr float kBack = 1.70158f;
}  // namespace

bool IsKnownEase(Ease ease) {
  switch (ease) {
    case Ease::Linear:
    case Ease::OutQuad:
    case Ease::InBack:
    case Ease::OutBack:
      return true;
  }
  return false;
}

float EaseValue(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InBack:
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack: {
      // InBack turned half round: at t = 0.5 this gives about 1.088, where InBack gives about
      // -0.088.
      const float u = t - 1.0f;
      return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
    }
  }
  return t;
}

}  // namespace tween
