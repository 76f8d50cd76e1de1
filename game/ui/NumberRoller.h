#pragma once
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Text.h"

namespace game {

// Counts a text up (or down) to a target, one step a frame and at most 60 frames, with a punch
// of its scale when a count starts.
class NumberRoller : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::ui::Text> Label;
  int Shown = -1;
  int Target = 0;
  bool Rolling = false;
  int Step = 0;

  void Awake() override;
  void SetTarget(int target, engine::Vector3 punch, float duration);
  void Update() override;
};

}  // namespace game
