#pragma once
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/engine/MonoBehaviour.h"

namespace engine {

// Animation parameters and the state last asked for; what they look like is the renderer's.
class Animator : public MonoBehaviour {
 public:
  void SetTrigger(const std::string& name) {
    triggers_[name] = true;
    if (onTrigger) onTrigger();
  }
  // Told of every trigger, so that what plays the animation may sleep until there is one.
  std::function<void()> onTrigger;
  // A trigger that was used stays in the table as unset: setting it again, as every tap and
  // falling tile does, then allocates nothing.
  void ResetTrigger(const std::string& name) {
    if (auto it = triggers_.find(name); it != triggers_.end()) it->second = false;
  }
  bool ConsumeTrigger(const std::string& name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || !it->second) return false;
    it->second = false;
    return true;
  }
  bool IsTriggerSet(const std::string& name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
  }
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  bool GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  void SetInteger(const std::string& name, int v) { ints_[name] = v; }
  int GetInteger(const std::string& name) const {
    auto it = ints_.find(name);
    return it == ints_.end() ? 0 : it->second;
  }
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  float GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }
  void Play(const std::string& state) { state_ = state; }
  const std::string& state() const { return state_; }
  float speed = 1.0f;

 private:
  std::unordered_map<std::string, bool> triggers_;
  std::unordered_map<std::string, bool> bools_;
  std::unordered_map<std::string, int> ints_;
  std::unordered_map<std::string, float> floats_;
  std::string state_;
};

}  // namespace engine
