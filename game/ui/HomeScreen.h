#pragma once
#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"

namespace game {

// The menu shown between rounds: its play button starts a round.
class HomeScreen : public jx::UIPanel {
 public:
  static constexpr const char* kPlayButton = "Play";

  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::ui::Button> PlayButton;

  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;
  void ApplyThemeColors() {}
  void OnPlay();
  // Return or space presses the play button on a keyboard.
  void Update() override;
  int shown = 0;
};

}  // namespace game
