#pragma once
#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/TweenSequence.h"

namespace game {

// The first-launch tutorial: a guide text and two tap-zone hints over a short scripted stage.
// Step 0 is the intro; a tap once its hint blinks enters step 1; heart losses enter steps 2 and 3
// (Player::SetHealth), the tenth kill step 4, and a tap after step 4's hint finishes: the panel
// goes and a normal round waits in Ready.
class TutorialGuide : public jx::UIPanel {
 public:
  static constexpr const char* kIntroKey = "tutorial.intro";
  static constexpr const char* kStepKeys[4] = {"tutorial.step1", "tutorial.step2", "tutorial.step3", "tutorial.step4"};
  static constexpr int kFinishStep = 5;

  static TutorialGuide* Instance() { return instance_; }

  engine::Ref<engine::GameObject> Panel;  // what the tutorial draws; active while it runs
  engine::Ref<engine::ui::Text> GuideText;
  engine::Ref<engine::Transform> HintA;  // shown at step 2
  engine::Ref<engine::Transform> HintB;  // shown at step 1
  engine::Ref<engine::ui::Graphic> TapHint;
  int Step = 0;
  tween::TweenSequence BlinkSequence;
  bool WaitingForTap = false;

  void Awake() override { instance_ = this; }
  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;
  void Update() override;

  void SetStep(int step);
  int get_Step() const { return Step; }
  bool get_WaitingForTap() const { return WaitingForTap; }
  void OnTenthKill();
  void AdvanceFromStep1();
  void AdvanceFromStep2();

 private:
  void ShowIntro();
  void ShowHint(bool visible);
  // Steps 2 to 4: the text fades out, changes, and fades back in.
  void FadeToText(const char* key);
  void Finish();
  engine::IEnumerator ShowHintLater();
  static inline engine::Ref<TutorialGuide> instance_;
};

}  // namespace game
