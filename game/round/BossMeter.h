#pragma once
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Image.h"

namespace game {

// The danger meter of a special monster.
class BossMeter : public engine::MonoBehaviour {
 public:
  bool Shown = false;
  float FullWidth = 400;
  float BarWidth = 0;
  engine::Ref<engine::ui::Image> Bar;  // grows from its left edge
  float BarLeft = 160;

  void SetValue(float fraction);
  void Show();
  void Hide();
};

}  // namespace game
