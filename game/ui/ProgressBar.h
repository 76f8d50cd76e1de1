#pragma once
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Graphic.h"

namespace game {

// A bar whose length and colour follow a value. Each SetValue scales the bar's current width, so
// a value meant as a fraction of the full bar follows a ResetLayout.
class ProgressBar : public engine::MonoBehaviour {
 public:
  engine::Color HighColour{1, 1, 1, 1};
  engine::Color MidColour{1, 0.92156863f, 0.015686275f, 1};
  engine::Color LowColour{1, 0, 0, 1};
  engine::Ref<engine::ui::Graphic> Bar;
  engine::Ref<engine::ui::Graphic> Head;
  engine::Ref<engine::Transform> TintHolder;
  std::vector<engine::Ref<engine::ui::Graphic>> Tinted;
  engine::Vector2 SavedSize, SavedBarPosition, SavedHeadPosition;

  void Awake() override;
  void SetValue(float value);
  void ResetLayout();
};

}  // namespace game
