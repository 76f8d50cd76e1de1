/*
 * Turns shortcut calls into specs for the TweenManager. Each shortcut has Prepare check the target
 * and duration, fills in the numbers its Kind needs and ends in Make, which returns the handle.
 * The fields to, param0, param1 and count change meaning with the Kind, so what is stored here
 * must match what TweenManager::ApplyAt reads. Start values are not taken here: the manager
 * captures them when the tween really starts, after its delay.
 */
#include "platform/tween/TweenKit.h"

#include <cmath>
#include <string>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/tween/TweenManager.h"

namespace tween {
namespace {

using Kind = TweenManager::Kind;

void LogError(const char* op, const std::string& text) {
  engine::Debug::LogError(std::string("tween: ") + op + ": " + text);
}

// A spec with its target and duration checked; false when there is nothing to animate.
bool Prepare(const char* op, engine::Object* target, float duration, TweenManager::Spec& spec) {
  if (!target || target->IsDestroyed()) {
    LogError(op, target ? "the target has been destroyed" : "no target");
    return false;
  }
  // The negated comparison also catches NaN, which a plain duration < 0 would let through. With a
  // duration of 0 the manager goes straight to the end value.
  if (!(duration >= 0) || !std::isfinite(duration)) {
    LogError(op, "duration " + std::to_string(duration) + " is not a number of seconds >= 0; using 0");
    duration = 0;
  }
  spec.target = target;
  spec.duration = duration;
  return true;
}

// A count of 0 would leave a punch without swings, a shake without points and a jump without hops.
int CheckCount(const char* op, const char* what, int value) {
  if (value >= 1) return value;
  LogError(op, std::string(what) + " " + std::to_string(value) + " is below 1; using 1");
  return 1;
}

// Brings the value to the nearer bound: for 0 to 1, 1.5 becomes 1 and -2 becomes 0.
float CheckRange(const char* op, const char* what, float value, float lo, float hi) {
  if (value >= lo && value <= hi) return value;
  const float used = value > hi ? hi : lo;  // NaN falls to lo
  LogError(op, std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(lo) + " to " +
                   std::to_string(hi) + "; using " + std::to_string(used));
  return used;
}

// Get() creates the manager on first use while an engine is running. Without an engine the caller
// receives the empty handle, on which further chained calls do nothing.
Tween Make(TweenManager::Spec& spec) {
  TweenManager* m = TweenManager::Get();
  if (!m) {
    engine::Debug::LogError("tween: no engine is running");
    return {};
  }
  return m->Create(spec);
}

// Leaves to[3] alone, as the kinds that take a vector read only the first three numbers.
void PutVector(TweenManager::Spec& spec, engine::Vector3 v) {
  spec.to[0] = v.x;
  spec.to[1] = v.y;
  spec.to[2] = v.z;
}

void PutColor(TweenManager::Spec& spec, engine::Color c) {
  spec.to[0] = c.r;
  spec.to[1] = c.g;
  spec.to[2] = c.b;
  spec.to[3] = c.a;
}

Tween Vector(const char* op, Kind kind, engine::Transform* target, engine::Vector3 end, float duration) {
  TweenManager::Spec spec{kind};
  if (!Prepare(op, target, duration, spec)) return {};
  PutVector(spec, end);
  return Make(spec);
}

// The target is passed as a plain Object and the manager casts it back by kind without a check, so
// kind must belong to the target's class.
Tween Scalar(const char* op, Kind kind, engine::Object* target, float end, float duration) {
  TweenManager::Spec spec{kind};
  if (!Prepare(op, target, duration, spec)) return {};
  spec.to[0] = end;
  return Make(spec);
}

Tween Colour(const char* op, Kind kind, engine::Object* target, engine::Color end, float duration) {
  TweenManager::Spec spec{kind};
  if (!Prepare(op, target, duration, spec)) return {};
  PutColor(spec, end);
  return Make(spec);
}

}  // namespace

Tween DOMove(engine::Transform* target, engine::Vector3 end, float duration) {
  return Vector("DOMove", Kind::Move, target, end, duration);
}

Tween DOScale(engine::Transform* target, engine::Vector3 end, float duration) {
  return Vector("DOScale", Kind::Scale, target, end, duration);
}

// Here spec.to holds the size of the swing, not an end value; the manager writes the start scale
// back at the end. With punch 0.5, vibrato 10 and elasticity 1, the scale is 0.4875 above its
// start at eased progress 0.025 and 0.4625 below it at 0.075.
Tween DOPunchScale(engine::Transform* target, engine::Vector3 punch, float duration, int vibrato,
                   float elasticity) {
  const char* op = "DOPunchScale";
  TweenManager::Spec spec{Kind::PunchScale};
  if (!Prepare(op, target, duration, spec)) return {};
  PutVector(spec, punch);
  spec.count = CheckCount(op, "vibrato", vibrato);
  spec.param0 = CheckRange(op, "elasticity", elasticity, 0, 1);
  return Make(spec);
}

// The points weaken evenly: with strength 1 and vibrato 4 they lie 1, 0.75, 0.5 and 0.25 away, and
// a fifth leg leads back to the start.
Tween DOShakePosition(engine::Transform* target, float duration, float strength, int vibrato,
                      float randomness) {
  const char* op = "DOShakePosition";
  TweenManager::Spec spec{Kind::ShakePosition};
  if (!Prepare(op, target, duration, spec)) return {};
  // Only NaN and infinity are turned away, as they would spread into the position; a negative
  // strength merely points the other way.
  if (!std::isfinite(strength)) {
    LogError(op, "strength is not a number; using 0");
    strength = 0;
  }
  spec.param0 = strength;
  spec.count = CheckCount(op, "vibrato", vibrato);
  spec.param1 = CheckRange(op, "randomness", randomness, 0, 180);
  return Make(spec);
}

Tween DOJump(engine::Transform* target, engine::Vector3 end, float jumpPower, int jumps, float duration) {
  const char* op = "DOJump";
  TweenManager::Spec spec{Kind::Jump};
  if (!Prepare(op, target, duration, spec)) return {};
  PutVector(spec, end);
  if (!std::isfinite(jumpPower)) {
    LogError(op, "jump power is not a number; using 0");
    jumpPower = 0;
  }
  // Each hop adds jumpPower * 4f(1 - f) to y, f being the progress within that hop. With 2 jumps,
  // eased progress 0.25 is the top of the first hop and 0.5 is back on the straight path.
  spec.param0 = jumpPower;
  spec.count = CheckCount(op, "jumps", jumps);
  return Make(spec);
}

Tween DOOrthoSize(engine::Camera* target, float end, float duration) {
  return Scalar("DOOrthoSize", Kind::OrthoSize, target, end, duration);
}

Tween DOFade(engine::AudioSource* target, float end, float duration) {
  return Scalar("DOFade", Kind::Volume, target, end, duration);
}

Tween DOColor(engine::SpriteRenderer* target, engine::Color end, float duration) {
  return Colour("DOColor", Kind::SpriteColor, target, end, duration);
}

Tween DOFade(engine::SpriteRenderer* target, float end, float duration) {
  return Scalar("DOFade", Kind::SpriteAlpha, target, end, duration);
}

Tween DOColor(engine::ui::Graphic* target, engine::Color end, float duration) {
  return Colour("DOColor", Kind::GraphicColor, target, end, duration);
}

Tween DOFade(engine::ui::Graphic* target, float end, float duration) {
  return Scalar("DOFade", Kind::GraphicAlpha, target, end, duration);
}

// A sequence has no target or duration to check. Its length is worked out from its members when it
// starts: a 0.35 s tween joined by a 0.25 s one with a 0.65 s delay lasts 0.9 s.
TweenSequence Sequence() {
  TweenManager* m = TweenManager::Get();
  if (!m) {
    engine::Debug::LogError("tween: no engine is running");
    return {};
  }
  return m->CreateSequence();
}

// Without a manager there is nothing to stop, so none is created. The tweens are only marked dead
// and their slots freed later in the frame walk, which lets a tween's own action call this.
void Kill(const engine::Object* target) {
  if (auto* m = TweenManager::Existing()) m->KillTarget(target);
}

}  // namespace tween
