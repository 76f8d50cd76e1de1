/*
 * Forwards each call on a handle to the tween manager, with the index that finds the slot and the
 * serial that proves the slot still holds this tween. Existing() does not create a manager, so
 * without one the calls do nothing. The setters return a copy of the handle, so that calls can be
 * chained.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/tween/TweenManager.h"

namespace tween {

Tween Tween::SetEase(Ease ease) const {
  if (auto* m = TweenManager::Existing()) m->SetEase(index_, serial_, ease);
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (auto* m = TweenManager::Existing()) m->SetDelay(index_, serial_, seconds);
  return *this;
}

Tween Tween::SetLoops(int loops) const {
  if (auto* m = TweenManager::Existing()) m->SetLoops(index_, serial_, loops);
  return *this;
}

Tween Tween::OnComplete(std::function<void()> action) const {
  if (auto* m = TweenManager::Existing()) m->SetOnComplete(index_, serial_, std::move(action));
  return *this;
}

Tween Tween::OnUpdate(std::function<void()> action) const {
  if (auto* m = TweenManager::Existing()) m->SetOnUpdate(index_, serial_, std::move(action));
  return *this;
}

void Tween::Kill() const {
  if (auto* m = TweenManager::Existing()) m->Kill(index_, serial_);
}

bool Tween::IsActive() const {
  const auto* m = TweenManager::Existing();
  return m && m->IsActive(index_, serial_);
}

}  // namespace tween
