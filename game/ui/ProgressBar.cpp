/*
 * Shortens a bar and tints a group of graphics by a value. Awake stores the layout that
 * ResetLayout puts back and gathers the children of TintHolder that SetValue colours.
 */
#include "game/ui/ProgressBar.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace game {

namespace {
engine::Vector2 Anchored(const engine::ui::Graphic* g) {
  const engine::Vector3 p = g->transform()->localPosition();
  return {p.x, p.y};
}
void SetAnchored(engine::ui::Graphic* g, engine::Vector2 p) {
  g->transform()->SetLocalPosition({p.x, p.y, g->transform()->localPosition().z});
}
}  // namespace

void ProgressBar::Awake() {
  if (TintHolder)
    for (engine::Transform* child : TintHolder->children())
      if (auto* g = child->GetComponent<engine::ui::Graphic>()) Tinted.push_back(g);
  if (Bar) {
    SavedSize = Bar->size;
    SavedBarPosition = Anchored(Bar);
  }
  if (Head) SavedHeadPosition = Anchored(Head);
}

void ProgressBar::SetValue(float value) {
  // Negative values count as 0, while values above 1 lengthen the bar. After a 0 the width stays 0
  // for any later value until ResetLayout.
  const float v = value < 0 ? 0 : value;
  if (Bar) {
    const float old = Bar->size.x, now = v * old;
    Bar->size = {now, Bar->size.y};
    const engine::Vector2 bar = Anchored(Bar);
    // Half the change in width moves the bar's centre, which holds its left edge still: from 200
    // wide to 100 it moves by -50, and the head follows the right edge by -100.
    SetAnchored(Bar, {bar.x + (now - old) / 2, bar.y});
    if (Head) {
      const engine::Vector2 head = Anchored(Head);
      SetAnchored(Head, {head.x + (now - old), head.y});
    }
  }
  const engine::Color c = v > 0.5f ? engine::Color::Lerp(MidColour, HighColour, v) : engine::Color::Lerp(LowColour, MidColour, v);
  for (auto& g : Tinted)
    if (g) g->color = c;
}

void ProgressBar::ResetLayout() {
  if (Bar) {
    SetAnchored(Bar, SavedBarPosition);
    Bar->size = SavedSize;
  }
  if (Head) SetAnchored(Head, SavedHeadPosition);
}

}  // namespace game
