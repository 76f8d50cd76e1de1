/*
 * Drives a slider and its fill colour from one number; 0.25 gives a colour one quarter from empty
 * to full.
 */
#include "game/ui/TimerBar.h"

#include "platform/engine/Math.h"

namespace game {

void TimerBar::Reset() {
  if (Slider) Slider->value = 1;
  if (Fill) Fill->color = FullColour;
}

void TimerBar::SetValue(float value) {
  const float v = value < 0 ? 0 : value;
  if (Slider) Slider->value = v;
  if (Fill) Fill->color = engine::Color::Lerp(EmptyColour, FullColour, v);
}

}  // namespace game
