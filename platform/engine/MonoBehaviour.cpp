/*
 * Keeps a behaviour's enabled flag and its message handlers, and hands coroutines and enable
 * changes to the current Engine, which does the work.
 */
#include "platform/engine/MonoBehaviour.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace engine {

void MonoBehaviour::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already set when the engine hears of it. Without a game object, or once destroyed,
  // only the flag changes.
  if (gameObject() && !IsDestroyed()) Engine::Current().EnableChanged(*this, on);
}

bool MonoBehaviour::isActiveAndEnabled() const {
  return enabled_ && awoken_ && gameObject() && gameObject()->activeInHierarchy();
}

Coroutine MonoBehaviour::StartCoroutine(IEnumerator routine) {
  return Engine::Current().StartCoroutine(*this, std::move(routine));
}

void MonoBehaviour::StopCoroutine(Coroutine c) { Engine::Current().StopCoroutine(c); }

void MonoBehaviour::StopAllCoroutines() { Engine::Current().StopCoroutines(*this); }

void MonoBehaviour::RegisterMessage(const std::string& method,
                                    std::function<void(const std::string&)> handler) {
  // Registering a method name again replaces its earlier handler.
  if (!messages_) messages_ = std::make_unique<Handlers>();
  (*messages_)[method] = std::move(handler);
}

bool MonoBehaviour::ReceiveMessage(const std::string& method, const std::string& text) {
  if (!messages_) return false;
  auto it = messages_->find(method);
  // False tells the caller that nothing here handles the name.
  if (it == messages_->end()) return false;
  auto handler = it->second;  // the handler may replace itself
  handler(text);
  return true;
}

}  // namespace engine
