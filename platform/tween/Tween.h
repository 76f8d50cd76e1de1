#pragma once
// Handle to one tween. It is small and copyable; once the tween has finished or been killed,
// every call on it does nothing, so game code may keep handles as long as it likes.
#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace tween {

class TweenManager;

class Tween {
 public:
  Tween() = default;  // no tween: every call does nothing

  Tween SetEase(Ease ease) const;
  // The tween waits this long before it starts (before its first loop only).
  Tween SetDelay(float seconds) const;
  // Plays the tween this many times, each from its start; -1 repeats until killed.
  Tween SetLoops(int loops) const;
  // Called once when the tween completes; never when it is killed or its target destroyed.
  Tween OnComplete(std::function<void()> action) const;
  // Called after every frame in which the tween moved its target (not while it waits).
  Tween OnUpdate(std::function<void()> action) const;
  // Stops the tween where it is, without its completion action.
  void Kill() const;
  // False once the tween has completed, been killed or lost its target.
  bool IsActive() const;

 protected:
  friend class TweenManager;
  friend class TweenSequence;
  Tween(std::uint32_t index, std::uint32_t serial) : index_(index), serial_(serial) {}
  std::uint32_t index_ = 0;
  std::uint32_t serial_ = 0;  // 0: no tween
};

}  // namespace tween
