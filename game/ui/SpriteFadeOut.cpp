/*
 * Queues the fades once at start: the children are gone at 3 s and the own sprite at 3.25 s, while
 * grandchildren are left alone.
 */
#include "game/ui/SpriteFadeOut.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/tween/TweenKit.h"

namespace game {

void SpriteFadeOut::Start() {
  if (auto* own = GetComponent<engine::SpriteRenderer>()) tween::DOFade(own, 0.0f, 1.25f).SetDelay(2.0f);
  for (engine::Transform* child : transform()->children())
    if (auto* r = child->GetComponent<engine::SpriteRenderer>()) tween::DOFade(r, 0.0f, 1.25f).SetDelay(1.75f);
}

}  // namespace game
