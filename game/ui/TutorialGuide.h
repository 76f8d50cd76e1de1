#pragma once
#include "platform/engine/MonoBehaviour.h"

namespace game {

// The first-run tutorial.
class TutorialGuide : public engine::MonoBehaviour {
 public:
  static TutorialGuide* Instance() { return instance_; }
  int Step = 0;

  void Awake() override { instance_ = this; }
  void GoToStep(int step) { Step = step; }
  void OnTenthKill() { ++tenthKills; }
  int tenthKills = 0;

 private:
  static inline engine::Ref<TutorialGuide> instance_;
};

}  // namespace game
