/*
 * Rolls a label's number to a target: SetTarget picks the starting number and the step, and Update
 * adds the step once a frame until the two meet.
 */
#include "game/ui/NumberRoller.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/tween/TweenKit.h"

namespace game {

void NumberRoller::Awake() {
  Label = GetComponent<engine::ui::Text>();
  // Differs from 0, so that a first target of 0 still gets written to the label.
  Shown = -1;
}

void NumberRoller::SetTarget(int target, engine::Vector3 punch, float duration) {
  if (Shown == target) return;
  Shown = 0;
  Target = target;
  Rolling = true;
  // Long counts start 60 steps short of the target.
  if (target >= 1) {
    Step = 1;
    // A target of 200 starts at 140, while 40 starts at 0 and takes 40 frames.
    if (target >= 61) Shown = target - 60;
  } else if (target == 0) {
    Step = 0;
  } else {
    Step = -1;
    if (target <= -61) Shown = target + 60;
  }
  // Clears what an interrupted punch left of the scale, so the new one starts from 1.
  tween::Kill(transform());
  transform()->SetLocalScale({1, 1, 1});
  tween::DOPunchScale(transform(), punch, duration, 1, 1);
}

void NumberRoller::Update() {
  if (!Rolling) return;
  Shown += Step;
  if (Shown == Target) Rolling = false;
  if (Label) Label->text = std::to_string(Shown);
}

}  // namespace game
