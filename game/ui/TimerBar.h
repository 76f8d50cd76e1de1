#pragma once
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Slider.h"

namespace game {

// Colours a slider's fill from red (empty) to grey (full) by its value.
class TimerBar : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::ui::Slider> Slider;
  engine::Ref<engine::ui::Graphic> Fill;
  engine::Color FullColour{0.5f, 0.5f, 0.5f, 1};
  engine::Color EmptyColour{1, 0, 0, 1};

  void Reset();
  // A negative value counts as 0; the slider takes the value, the fill a clamped blend.
  void SetValue(float value);
};

}  // namespace game
