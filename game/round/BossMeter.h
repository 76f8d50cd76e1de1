#pragma once
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Image.h"

namespace game {

// The danger meter of a special monster: a bar that grows from a fixed left edge with a head at
// its right end. While it shows, it stands where the HUD's score is, so the score hides.
class BossMeter : public engine::MonoBehaviour {
 public:
  bool Shown = false;
  engine::Ref<engine::ui::Graphic> Bar;
  engine::Ref<engine::ui::Graphic> Head;
  engine::Vector2 SavedSize;
  engine::Vector2 SavedBarPosition;
  engine::Vector2 SavedHeadPosition;
  float FullWidth = 400;

  void Start() override;
  // The bar's width becomes the clamped fraction of FullWidth.
  void SetValue(float fraction);
  void Show();
  void Hide();
  void ResetLayout();
};

}  // namespace game
