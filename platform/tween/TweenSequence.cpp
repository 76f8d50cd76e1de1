/*
 * Both calls hand two index and serial pairs to the existing manager and differ only in the join
 * flag; without a manager they change nothing.
 */
#include "platform/tween/TweenSequence.h"

#include "platform/tween/TweenManager.h"

namespace tween {

TweenSequence TweenSequence::Append(Tween t) const {
  if (auto* m = TweenManager::Existing()) m->Add(index_, serial_, t.index_, t.serial_, false);
  return *this;
}

TweenSequence TweenSequence::Join(Tween t) const {
  if (auto* m = TweenManager::Existing()) m->Add(index_, serial_, t.index_, t.serial_, true);
  return *this;
}

}  // namespace tween
