#pragma once
// The tween kit: presentation animations that advance with the engine's frame time.
//
//   tween::DOMove(transform, end, 0.185f).SetEase(tween::Ease::OutQuad).SetDelay(0.2f)
//       .OnComplete([this] { OnMoveComplete(); });
//   auto seq = tween::Sequence();
//   seq.Append(tween::DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 0.35f, 10, 1));
//   seq.Join(tween::DOFade(graphic, 0, 0.25f).SetDelay(0.65f));
//   tween::Kill(transform);  // every tween on it stops where it is, no completion actions
//
// A shortcut's target is the object it animates; when that object is destroyed its tweens end
// quietly. A tween made during a frame starts counting on the next one, and its last frame sets
// the end value exactly. Bad arguments are logged to the engine's log as errors; a missing or
// destroyed target gives a handle that does nothing.
#include "platform/engine/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSequence.h"

namespace engine {
class Object;
class Transform;
class Camera;
class AudioSource;
class SpriteRenderer;
namespace ui {
class Graphic;
}
}  // namespace engine

namespace tween {

// World position to end.
Tween DOMove(engine::Transform* target, engine::Vector3 end, float duration);
// Local scale to end.
Tween DOScale(engine::Transform* target, engine::Vector3 end, float duration);
// Local scale swings by punch `vibrato` times, each swing back past the start scaled by
// elasticity (0 to 1), dying away to the start scale.
Tween DOPunchScale(engine::Transform* target, engine::Vector3 punch, float duration, int vibrato,
                   float elasticity);
// Local position shakes in the xy plane through `vibrato` points, up to strength away and each
// roughly opposite the last, turned by up to randomness degrees (0 to 180), back to its start.
Tween DOShakePosition(engine::Transform* target, float duration, float strength, int vibrato,
                      float randomness);
// World position to end in `jumps` hops of height jumpPower above the straight path.
Tween DOJump(engine::Transform* target, engine::Vector3 end, float jumpPower, int jumps, float duration);
Tween DOOrthoSize(engine::Camera* target, float end, float duration);
// Volume, 0 to 1.
Tween DOFade(engine::AudioSource* target, float end, float duration);
Tween DOColor(engine::SpriteRenderer* target, engine::Color end, float duration);
// Alpha only; the colour stays.
Tween DOFade(engine::SpriteRenderer* target, float end, float duration);
Tween DOColor(engine::ui::Graphic* target, engine::Color end, float duration);
Tween DOFade(engine::ui::Graphic* target, float end, float duration);

// A new, empty sequence.
TweenSequence Sequence();

// Stops every tween whose target is that object where it is, without completion actions.
void Kill(const engine::Object* target);

}  // namespace tween
