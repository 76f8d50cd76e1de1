#pragma once
#include "platform/engine/MonoBehaviour.h"

namespace game {

// The danger meter of a special monster.
class BossMeter : public engine::MonoBehaviour {
 public:
  bool Shown = false;
  float FullWidth = 400;
  float BarWidth = 0;

  void SetValue(float fraction);
  void Show();
  void Hide();
};

}  // namespace game
