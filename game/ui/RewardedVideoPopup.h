#pragma once
#include "Assets/JXGameCore/UIPanel.h"
#include "platform/ads/UnityAds.h"
#include "platform/engine/GameObject.h"

namespace game {

// Explains the rewarded video until its watch button has been used once.
class RewardedVideoPopup : public jx::UIPanel {
 public:
  static constexpr const char* kWatchButton = "Watch";
  static constexpr const char* kCloseButton = "Close";

  engine::Ref<engine::GameObject> Panel;

  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;
  void OnAdResult(ads::ShowResult result);
};

}  // namespace game
