/*
 * Works out each particle's pose from one age instead of adding up small steps, so any moment can
 * be shown directly. Update advances the age and Apply writes it to the children. Once the last
 * particle has ended the component switches itself off, and Restart zeroes the age and wakes it.
 */
#include "game/content/EffectAnimation.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Time.h"

namespace content {

void EffectAnimation::Update() {
  // On the frame of a restart the pose stays at age 0; otherwise that frame's delta would already
  // move it.
  if (engine::Time::frameCount() == restartFrame_) return;
  age_ += engine::Time::deltaTime();
  Apply(age_);
  float end = 0;
  for (const Particle& p : particles) end = std::max(end, p.delay + p.life);
  if (age_ > end) SetEnabled(false);
}

void EffectAnimation::Restart() {
  age_ = 0;
  restartFrame_ = engine::Time::frameCount();
  SetEnabled(true);
  Apply(0);
}

void EffectAnimation::Apply(float age) {
  engine::Transform* root = transform();
  if (upright) root->SetRotation(engine::Quaternion::identity());
  // Surplus children or surplus particles are left alone.
  const int n = std::min(root->childCount(), static_cast<int>(particles.size()));
  for (int i = 0; i < n; ++i) {
    const Particle& p = particles[static_cast<size_t>(i)];
    engine::Transform* child = root->GetChild(i);
    auto* r = child->gameObject()->GetComponent<engine::SpriteRenderer>();
    const float t = std::clamp(age - p.delay, 0.0f, p.life);
    const float u = p.life > 0 ? t / p.life : 1;
    const float ease = 1 - (1 - u) * (1 - u);
    child->SetLocalPosition({p.from.x + p.velocity.x * t, p.from.y + p.velocity.y * t - 0.5f * p.gravity * t * t, 0});
    const float s = p.scaleFrom + (p.scaleTo - p.scaleFrom) * ease;
    child->SetLocalScale({s * p.flipX, s, 1});
    child->SetLocalEulerAngles({0, 0, p.spin * t});
    if (r) {
      // Outside its life a particle's pose is clamped, not hidden, so zero alpha has to take it
      // out of sight.
      const bool shown = age >= p.delay && age - p.delay < p.life;
      // Full strength for the first third, then fading out.
      const float alpha = u < 0.35f ? 1 : 1 - (u - 0.35f) / 0.65f;
      r->color = {p.color.r, p.color.g, p.color.b, shown ? p.color.a * alpha : 0};
    }
  }
}

}  // namespace content
