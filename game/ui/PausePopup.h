#pragma once
#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"

namespace game {

// Pauses the round and shows the level's task: resume gives back the state it found, home leaves
// the round for the home screen.
class PausePopup : public jx::UIPanel {
 public:
  static constexpr const char* kResumeButton = "Resume";
  static constexpr const char* kHomeButton = "Home";
  static constexpr const char* kLevelLabel = "Lv. ";

  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::ui::Text> LevelText, TaskText, ProgressText;
  engine::Ref<engine::GameObject> TaskArea;
  int RememberedState = 0;

  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;
};

}  // namespace game
