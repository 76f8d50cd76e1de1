#pragma once
// Handle to a sequence: tweens placed one after another (Append) or side by side (Join). A
// sequence takes its members over; it runs on linear time, and its members' delays count
// inside it. Members must be added before the sequence's first frame.
#include "platform/tween/Tween.h"

namespace tween {

class TweenSequence : public Tween {
 public:
  TweenSequence() = default;

  // Places the tween after everything already in the sequence.
  TweenSequence Append(Tween t) const;
  // Places the tween at the start of the last appended one (at 0 before any Append).
  TweenSequence Join(Tween t) const;

 private:
  friend class TweenManager;
  TweenSequence(std::uint32_t index, std::uint32_t serial) : Tween(index, serial) {}
};

}  // namespace tween
