/*
 * Copies one animator boolean into the look of the image beside it, once per frame.
 */
#include "game/ui/AnimatorLook.h"

#include "platform/engine/GameObject.h"

namespace game {

// Running after the Update calls, it draws a boolean changed there in the same frame.
void AnimatorLook::LateUpdate() {
  auto* anim = GetComponent<engine::Animator>();
  auto* image = GetComponent<engine::ui::Image>();
  if (!anim || !image) return;
  const bool on = anim->GetBool(Bool);
  if (const auto& s = on ? SpriteWhenTrue : SpriteWhenFalse) image->sprite = s;
  image->color.a = on ? AlphaWhenTrue : AlphaWhenFalse;
}

}  // namespace game
