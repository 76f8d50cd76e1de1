#pragma once
#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game {

// Shown when the current level's task is done (the level has already gone up): the finished
// task, and the picture of a character the level-up unlocked, once per unlock count. After 2 s
// the home screen comes back.
class TaskCompletePanel : public jx::UIPanel {
 public:
  // The picture of the character unlocked as the n-th (n from 1).
  static constexpr const char* kPictureFormat = "Characters/Picture%d";

  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::ui::Text> TaskText;
  engine::Ref<engine::ui::Image> BadgeImage;
  engine::Ref<engine::GameObject> Badge;
  int LastShownCount = 0;

  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject*) override {}
  bool shown() const { return Panel && Panel->activeSelf(); }

 private:
  engine::IEnumerator ReturnLater();
};

}  // namespace game
