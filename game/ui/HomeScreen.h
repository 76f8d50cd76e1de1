#pragma once
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Button.h"

namespace game {

// The menu shown between rounds: its play button starts a round.
class HomeScreen : public engine::MonoBehaviour {
 public:
  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::ui::Button> PlayButton;

  void Show();
  void Hide();
  void ApplyThemeColors() {}
  void OnPlay();
  // Return or space presses the play button on a keyboard.
  void Update() override;
  int shown = 0;
};

}  // namespace game
