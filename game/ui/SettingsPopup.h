#pragma once
#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"

namespace game {

// The sound switch, sharing the game, opening the promoted application and rating it.
class SettingsPopup : public jx::UIPanel {
 public:
  static constexpr const char* kButtons[6] = {"None", "ToggleSound", "Close", "Share", "OpenPromotedApp", "Rate"};
  static constexpr const char* kShareWord = "share";
  static constexpr const char* kChineseShareWord = "share_wechat";
  static constexpr const char* kPromotedAppWord = "promoted_app";
  // The switch's two looks: sound on, sound off.
  static constexpr const char* kSoundSigns[2] = {"\u266B", "\u2715"};

  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::ui::Text> SoundImage;

  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;

 private:
  void ShowSound();
};

}  // namespace game
