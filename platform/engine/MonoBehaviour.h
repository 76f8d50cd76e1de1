#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/Component.h"
#include "platform/engine/Coroutine.h"

namespace engine {

// A component with the engine's lifecycle: Awake when it comes to life, OnEnable, Start before
// its first Update, Update and LateUpdate every frame while active and enabled, OnDisable, and
// OnDestroy when destroyed (also at quit).
class MonoBehaviour : public Component {
 public:
  MonoBehaviour() = default;
  MonoBehaviour(const MonoBehaviour& o) : Component(o), enabled_(o.enabled_) {}
  ~MonoBehaviour() override = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults take the behaviour off the per-frame lists the first time they run.
  virtual void Update() { hooks_ &= ~kUpdate; }
  virtual void LateUpdate() { hooks_ &= ~kLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Runs the coroutine at once up to its first wait. Refused (with a warning) while the object
  // is inactive.
  Coroutine StartCoroutine(IEnumerator routine);
  void StopCoroutine(Coroutine c);
  void StopAllCoroutines();

  // A handler for a message sent by name (see SendMessage.h).
  void RegisterMessage(const std::string& method, std::function<void(const std::string&)> handler);
  bool ReceiveMessage(const std::string& method, const std::string& text);

 private:
  friend class Engine;
  friend class GameObject;
  static constexpr unsigned kUpdate = 1, kLateUpdate = 2;
  // Made at the first handler: few behaviours have one, and a map kept in each would put the
  // subclasses' own fields a line further from the base's.
  using Handlers = std::unordered_map<std::string, std::function<void(const std::string&)>>;
  std::unique_ptr<Handlers> messages_;
  // What an activation or a pass reads, together; the flags last, so that a subclass's own
  // first flags take the room after them and sit beside them.
  unsigned hooks_ = kUpdate | kLateUpdate;
  // Where it sits in the engine's update and late-update lists (kNoSlot once off them), so a
  // destroy need not search them.
  static constexpr std::uint32_t kNoSlot = ~0u;
  std::uint32_t updateSlot_ = kNoSlot;
  std::uint32_t lateSlot_ = kNoSlot;
  int coroutines_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable sent and OnDisable not yet
  bool pendingStart_ = false;
};

}  // namespace engine
