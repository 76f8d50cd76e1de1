#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/engine/MonoBehaviour.h"

namespace engine {

// Animation parameters and the state last asked for; what they look like is the renderer's.
//
// Triggers, booleans, integers and floats are four tables of their own: a trigger and a boolean
// may share a name. Reading a parameter never set gives false, 0 or 0.0f.
class Animator : public MonoBehaviour {
 public:
  void SetTrigger(const std::string& name) {
    Set(Kind::Trigger, name, 1);
    if (onTrigger) onTrigger();
  }
  // Told of every trigger, so that what plays the animation may sleep until there is one.
  std::function<void()> onTrigger;
  // A trigger that was used stays in the table as unset: setting it again, as every tap and
  // falling tile does, then allocates nothing.
  void ResetTrigger(const std::string& name) {
    if (Parameter* p = Find(Kind::Trigger, name)) p->value = 0;
  }
  // The same for each of `names`, in one walk over the table: only a trigger that is set has its
  // name compared.
  void ResetTriggers(std::initializer_list<const std::string*> names) {
    auto reset = [&names](Parameter& p) {
      if (p.kind != Kind::Trigger || p.value == 0) return;
      for (const std::string* name : names)
        if (p.name == *name) {
          p.value = 0;
          return;
        }
    };
    for (std::size_t i = 0; i < inPlaceUsed_; ++i) reset(inPlace_[i]);
    for (Parameter& p : overflow_) reset(p);
  }
  bool ConsumeTrigger(const std::string& name) {
    Parameter* p = Find(Kind::Trigger, name);
    if (!p || p->value == 0) return false;
    p->value = 0;
    return true;
  }
  bool IsTriggerSet(const std::string& name) const { return Get(Kind::Trigger, name) != 0; }
  void SetBool(const std::string& name, bool v) { Set(Kind::Bool, name, v ? 1 : 0); }
  bool GetBool(const std::string& name) const { return Get(Kind::Bool, name) != 0; }
  void SetInteger(const std::string& name, int v) { Set(Kind::Integer, name, v); }
  int GetInteger(const std::string& name) const { return static_cast<int>(Get(Kind::Integer, name)); }
  void SetFloat(const std::string& name, float v) { Set(Kind::Float, name, v); }
  float GetFloat(const std::string& name) const { return static_cast<float>(Get(Kind::Float, name)); }
  void Play(const std::string& state) { state_ = state; }
  const std::string& state() const { return state_; }
  float speed = 1.0f;

 private:
  enum class Kind : unsigned char { Trigger, Bool, Integer, Float };
  // A double holds every int, float and bool exactly.
  struct Parameter {
    std::string name;
    Kind kind = Kind::Trigger;
    double value = 0;
  };
  // A look's animator has a parameter or two, first set in play (a tile's fall, a monster's
  // strike): they are kept in place, so that setting one the first time allocates nothing
  // (names up to the string's in-place length). Further ones go to the overflow list.
  static constexpr std::size_t kInPlace = 4;

  // One lookup for both constnesses: the same walk, in place first.
  template <class Self> static auto* Lookup(Self& self, Kind kind, const std::string& name) {
    for (std::size_t i = 0; i < self.inPlaceUsed_; ++i)
      if (self.inPlace_[i].kind == kind && self.inPlace_[i].name == name) return &self.inPlace_[i];
    for (auto& p : self.overflow_)
      if (p.kind == kind && p.name == name) return &p;
    return static_cast<decltype(&self.inPlace_[0])>(nullptr);
  }
  Parameter* Find(Kind kind, const std::string& name) { return Lookup(*this, kind, name); }
  double Get(Kind kind, const std::string& name) const {
    const Parameter* p = Lookup(*this, kind, name);
    return p ? p->value : 0;
  }
  void Set(Kind kind, const std::string& name, double value) {
    if (Parameter* p = Find(kind, name)) {
      p->value = value;
      return;
    }
    Parameter& p = inPlaceUsed_ < kInPlace ? inPlace_[inPlaceUsed_++] : overflow_.emplace_back();
    p.name = name;
    p.kind = kind;
    p.value = value;
  }

  std::array<Parameter, kInPlace> inPlace_;
  std::size_t inPlaceUsed_ = 0;
  std::vector<Parameter> overflow_;
  std::string state_;
};

}  // namespace engine
