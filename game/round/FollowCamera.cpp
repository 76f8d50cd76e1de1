/*
 * Each LateUpdate eases the camera toward the target's offset point, mirrored in x by Flip, and
 * holds z at -10.
 */
#include "game/round/FollowCamera.h"

#include "platform/engine/Time.h"

namespace game {

void FollowCamera::LateUpdate() {
  if (!target_) return;
  const engine::Vector3 t = target_->position();
  const engine::Vector3 goal{t.x + OffsetX * (Flip ? -1.0f : 1.0f), t.y + OffsetY, t.z};
  engine::Vector3 p = engine::Vector3::Lerp(transform()->position(), goal, MoveSpeed * engine::Time::deltaTime());
  p.z = -10;
  transform()->SetPosition(p);
}

}  // namespace game
