#pragma once
#include <vector>

#include "Assets/JXGameCore/UIPanel.h"
#include "platform/ads/UnityAds.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace game {

class NumberRoller;

// The menu between rounds: best and last score, the level out of 300 with its task, the badges
// of newly unlocked characters and themes, and the actions (play, pages, leaderboard,
// achievements, web link, settings, rewarded video, the social task).
class HomeScreen : public jx::UIPanel {
 public:
  // Button object names, in the order of their actions.
  static constexpr const char* kButtons[9] = {"Play",     "Characters", "Themes",        "Leaderboard", "Achievements",
                                              "WebLink",  "Settings",   "RewardedVideo", "SocialTask"};
  static constexpr const char* kPlayButton = kButtons[0];
  static constexpr const char* kBestKey = "home.best";
  static constexpr const char* kLevelKey = "hud.level";
  static constexpr const char* kLabelSeparator = " ";
  // Analytics words of the rewarded video, shared with the explanation popup.
  static constexpr const char* kAdCategory = "ad";
  static constexpr const char* kRewardedWord = "rewarded_video";
  // The share text, also the social analytics category.
  static constexpr const char* kShareText = "TapClimb";
  // The tasks the home screen fulfils itself.
  static constexpr int kRateTask = 1062, kShareTask = 1038, kPromotedAppTask = 1037;
  static constexpr const char* kHideTrigger = "Hide";

  engine::Ref<engine::GameObject> Panel;
  engine::Ref<engine::ui::Text> BestText;
  engine::Ref<engine::ui::Text> LastScoreText;
  engine::Ref<NumberRoller> LastScoreRoller;
  engine::Ref<engine::ui::Graphic> ThirdThemed;
  engine::Ref<engine::GameObject> AllDone;
  engine::Ref<engine::ui::Text> LevelText, TaskText, ProgressText;
  engine::Ref<jx::UIPanel> CharacterPage, ThemePage, SettingsPopup, RewardedVideoPopup;
  engine::Ref<engine::GameObject> CharacterBadge;
  engine::Ref<engine::ui::Text> CharacterBadgeCount;
  engine::Ref<engine::GameObject> ThemeBadge;
  engine::Ref<engine::ui::Text> ThemeBadgeCount;
  engine::Ref<engine::GameObject> TaskPicture;  // the social task's button, with its sign
  engine::Ref<engine::ui::Text> TaskPictureSign;
  engine::Ref<engine::GameObject> RewardedVideoButton;
  engine::Ref<engine::ui::Button> PlayButton;

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;
  void Refresh();
  void ApplyThemeColors();
  void OnAdResult(ads::ShowResult result);
  // Return or space presses the play button on a keyboard.
  void Update() override;
  bool shown() const { return Panel && Panel->activeSelf(); }

  // The rewarded video's result, for the home screen and the explanation popup alike.
  static void HandleAdResult(ads::ShowResult result);
  static bool IsChineseSystem();

 private:
  void OnPlay();
  void OnSocialTask();
  engine::IEnumerator CompleteLevelLater();
  engine::IEnumerator HideLater();
  // The hide animation fades the panel's graphics and takes them off the pointer at once; a show
  // gives them back.
  struct Faded {
    engine::Ref<engine::ui::Graphic> graphic;
    float alpha;
    bool raycast;
  };
  std::vector<Faded> faded_;
};

}  // namespace game
