#include "game/content/LookAnimation.h"

#include <cmath>
#include <string>

#include "game/content/ContentNames.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Time.h"

namespace content {
namespace {

constexpr float kTau = 6.2831853f;
constexpr float kBreatheRate = 1.6f;  // breaths per second
constexpr float kFallTime = 0.7f, kFallAwayTime = 0.4f;
constexpr float kAttackTime = 0.18f, kHitTime = 0.3f, kWarnTime = 1.5f;

// The look's trigger names, made once: a lookup then builds no name.
struct TriggerKeys {
  std::string fall{kFallTrigger}, fallAway{kFallAwayTrigger}, attack{kAttackTrigger}, hit{kHitTrigger},
      warning{kShieldWarningTrigger};
};
const TriggerKeys& Keys() {
  static const TriggerKeys keys;
  return keys;
}

bool Take(engine::Animator* a, const std::string& trigger) { return a && a->ConsumeTrigger(trigger); }

// Looks side by side should not breathe in step. The fraction is that of fmod(x, 1) to the bit,
// sign of a zero included: with |x| below 2^31 the whole part is the truncation to an int, and
// taking it off is exact (a whole x, from 2^23 up, leaves 0).
float PhaseOf(int instanceId) {
  const float x = static_cast<float>(instanceId) * 0.618034f;
  return std::copysign(x - static_cast<float>(static_cast<int>(x)), x) * kTau;
}

}  // namespace

void LookAnimation::Start() {
  // A look built ahead and restarted before its first frame keeps the phase it was given.
  if (restartFrame_ < 0) phase_ = PhaseOf(GetInstanceID());
  started_ = true;
  restored_ = false;
  animator_ = GetComponent<engine::Animator>();
  if (animator_) {
    engine::Ref<LookAnimation> self = this;
    animator_->onTrigger = [self] {
      if (!self) return;
      self->triggered_ = true;
      self->restored_ = false;
      self->SetEnabled(true);
    };
  }
}

void LookAnimation::Update() {
  restored_ = false;
  if (engine::Time::frameCount() == restartFrame_) return;
  const float dt = engine::Time::deltaTime();
  age_ += dt;
  engine::Transform* t = transform();
  engine::Animator* anim = animator_;
  const TriggerKeys& keys = Keys();

  const bool startMove = [&] {
    bool started = false;
    if (settings.falls && fallAt_ < 0) {
      if (Take(anim, keys.fall)) fallAt_ = age_, fallAway_ = false, started = true;
      else if (Take(anim, keys.fallAway)) fallAt_ = age_, fallAway_ = true, started = true;
    }
    if ((settings.lunge.x != 0 || settings.lunge.y != 0) && Take(anim, keys.attack)) attackAt_ = age_, started = true;
    if (settings.flashOnHit && Take(anim, keys.hit)) hitAt_ = age_, started = true;
    return started;
  }();
  if (settings.blinkOnWarning && Take(anim, keys.warning)) warnAt_ = age_;
  if (startMove && !moving_) {
    home_ = t->localPosition();
    homeEuler_ = t->localEulerAngles();
    moving_ = true;
  }

  float sx = 1, sy = 1;
  if (settings.breathe > 0) {
    const float s = std::sin(age_ * kTau * kBreatheRate + phase_);
    sy += settings.breathe * s;
    sx -= settings.breathe * 0.5f * s;
  }
  if (settings.pulse > 0) {
    const float s = 1 + settings.pulse * std::sin(age_ * kTau * 1.2f + phase_);
    sx *= s;
    sy *= s;
  }

  engine::Vector3 offset{};
  float spin = 0;
  if (attackAt_ >= 0) {
    const float u = (age_ - attackAt_) / kAttackTime;
    if (u >= 1) attackAt_ = -1;
    else {
      const float k = std::sin(u * 3.14159265f);
      offset += settings.lunge * k;
      sx *= 1 + 0.12f * k;
      sy *= 1 - 0.08f * k;
    }
  }
  if (hitAt_ >= 0) {
    const float u = (age_ - hitAt_) / kHitTime;
    if (u >= 1) {
      hitAt_ = -1;
      SetBodyTint(engine::Color::white());
    } else {
      offset.x += 0.04f * std::sin((age_ - hitAt_) * 70) * (1 - u);
      SetBodyTint(engine::Color::Lerp({1, 0.4f, 0.4f, 1}, engine::Color::white(), u));
    }
  }
  bool fallen = false;
  if (fallAt_ >= 0) {
    const float f = age_ - fallAt_;
    fallen = f >= (fallAway_ ? kFallAwayTime : kFallTime);
    if (fallAway_) {
      const float u = std::min(f / kFallAwayTime, 1.0f);
      sx *= 1 - u;
      sy *= 1 - u;
      spin = 120 * u;
      SetAlpha(1 - u);
    } else {
      const float u = std::min(f, kFallTime);
      offset.y += 0.6f * u - 7.0f * u * u;
      spin = -25 * u;
      SetAlpha(u < 0.3f ? 1 : 1 - (u - 0.3f) / (kFallTime - 0.3f));
    }
  }
  if (warnAt_ >= 0) {
    const float f = age_ - warnAt_;
    if (f >= kWarnTime) {
      warnAt_ = -1;
      SetAlpha(1);
    } else {
      SetAlpha(0.55f + 0.45f * std::cos(f * kTau * 5));
    }
  }

  if (settings.keepUpright) {
    engine::Transform* parent = t->parent();
    if (parent && parent->lossyScale().x < 0) sx = -sx;
  }
  t->SetLocalScale({sx, sy, 1});
  if (moving_) {
    t->SetLocalPosition(home_ + offset);
    t->SetLocalEulerAngles({homeEuler_.x, homeEuler_.y, homeEuler_.z + spin});
    if (attackAt_ < 0 && hitAt_ < 0 && fallAt_ < 0) moving_ = false;
  }
  // A fallen tile stays out of sight until the game takes it back and replaces its look; a look
  // with nothing to play sleeps until its animator is triggered.
  const bool idle = settings.breathe <= 0 && settings.pulse <= 0 && !settings.keepUpright && !moving_ &&
                    attackAt_ < 0 && hitAt_ < 0 && fallAt_ < 0 && warnAt_ < 0;
  if (fallen || idle) SetEnabled(false);
}

namespace {

// Every renderer of the look, switched off ones included, parents before children.
template <class F> void ForEachRenderer(const engine::Transform* t, F&& f) {
  for (const auto& c : t->gameObject()->components())
    if (auto* r = dynamic_cast<engine::SpriteRenderer*>(c.get()); r && !c->IsDestroyed()) f(r);
  for (const engine::Transform* child : t->children()) ForEachRenderer(child, f);
}

}  // namespace

std::span<const LookAnimation::Part> LookAnimation::Parts() {
  if (!partsGathered_) {
    partsGathered_ = true;
    // Counted first, so that a list, when one is needed, is made once.
    size_t n = 0;
    ForEachRenderer(transform(), [&n](engine::SpriteRenderer*) { ++n; });
    if (n > kPartsInPlace) moreParts_.reserve(n);
    ForEachRenderer(transform(), [this, n](engine::SpriteRenderer* r) {
      const Part part{r, r->color, r->gameObject()->name() == kBodyPartName};
      if (n > kPartsInPlace) moreParts_.push_back(part);
      else if (partCount_ < kPartsInPlace) partsInPlace_[partCount_++] = part;
    });
    if (n > kPartsInPlace) partCount_ = moreParts_.size();
  }
  if (partCount_ > kPartsInPlace) return moreParts_;
  return {partsInPlace_.data(), partCount_};
}

void LookAnimation::SetAlpha(float a) {
  for (const Part& p : Parts())
    if (p.renderer) p.renderer->color.a = a;
}

void LookAnimation::Restore() {
  if (triggered_) {
    // Before the start the look has not looked for its animator yet.
    engine::Animator* anim = started_ ? animator_.get() : GetComponent<engine::Animator>();
    if (anim) {
      const TriggerKeys& k = Keys();
      anim->ResetTriggers({&k.fall, &k.fallAway, &k.attack, &k.hit, &k.warning});
    }
  }
  triggered_ = !started_;
  engine::Transform* t = transform();
  if (moving_) {
    t->SetLocalPosition(home_);
    t->SetLocalEulerAngles(homeEuler_);
  }
  t->SetLocalScale({1, 1, 1});
  moving_ = false;
  fallAt_ = attackAt_ = hitAt_ = warnAt_ = -1;
  fallAway_ = false;
  if (partsGathered_)
    for (const Part& p : Parts())
      if (p.renderer) p.renderer->color = p.color;
  restored_ = started_;
}

void LookAnimation::Restart(int instanceId) {
  Restore();
  age_ = 0;
  phase_ = PhaseOf(instanceId);
  restartFrame_ = engine::Time::frameCount();
  SetEnabled(true);
}

void LookAnimation::PrefetchRestart() const {
  // The base (its object, the enabled flag) and the restart's state after it, up to the animator.
  engine::Prefetch(this, static_cast<size_t>(reinterpret_cast<const char*>(&animator_) + sizeof(animator_) -
                                             reinterpret_cast<const char*>(this)));
}

void LookAnimation::SetBodyTint(engine::Color c) {
  for (const Part& p : Parts())
    if (p.body && p.renderer) p.renderer->color = {c.r, c.g, c.b, p.renderer->color.a};
}

}  // namespace content
