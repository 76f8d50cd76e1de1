#pragma once
#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/GameObject.h"

namespace game {

// Pauses the round: resume gives back the state it found.
class PausePopup : public jx::UIPanel {
 public:
  static constexpr const char* kResumeButton = "Resume";

  engine::Ref<engine::GameObject> Panel;

  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;
  void Resume();

 private:
  int resumeState_ = 0;
};

}  // namespace game
