#pragma once
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Transform.h"

namespace game {

// Eases the main camera toward a point beside its target.
class FollowCamera : public engine::MonoBehaviour {
 public:
  bool Flip = false;
  float OffsetX = 0;
  float OffsetY = 0;
  float MoveSpeed = 3;

  void SetTarget(engine::Transform* target) { target_ = target; }
  engine::Transform* target() const { return target_; }
  void LateUpdate() override;

 private:
  engine::Ref<engine::Transform> target_;
};

}  // namespace game
