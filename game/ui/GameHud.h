#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Assets/JXGameCore/UIPanel.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/ui/Text.h"

namespace game {

class BossMeter;

// The in-game panel: the left, right and pause buttons, the score with its floating gains, the
// combo popup, the hearts, the start panel with the level's task (until the first input), the
// tap hints of the next row, the special monster's first-time tip and its pattern markers.
class GameHud : public jx::UIPanel {
 public:
  // Object names of the three buttons; the tutorial's tap buttons use the same two side names.
  static constexpr const char* kLeftButton = "Left";
  static constexpr const char* kRightButton = "Right";
  static constexpr const char* kPauseButton = "Pause";
  // What the score shows while the overlays are hidden.
  static constexpr const char* kIdleScoreText = "0";
  static constexpr const char* kLevelSeparator = " ";
  static constexpr const char* kFractionSeparator = "/";
  static constexpr const char* kLevelKey = "hud.level";
  static constexpr const char* kFirstTipKey = "hud.tip.first";
  static constexpr const char* kSecondTipKey = "hud.tip.second";
  // Animator booleans: a heart is full or losing; a marker is done or waiting.
  static constexpr const char* kHeartFull = "Full";
  static constexpr const char* kHeartLost = "Lost";
  static constexpr const char* kMarkerDone = "Done";
  static constexpr const char* kMarkerWaiting = "Waiting";

  static GameHud* Instance() { return instance_; }

  engine::Ref<engine::GameObject> Panel;  // what the HUD draws; active while it is shown
  engine::Ref<engine::ui::Text> ScoreText;
  bool Locked = false;  // while true, left and right do nothing
  engine::Ref<jx::UIPanel> PausePopup;
  engine::Ref<BossMeter> Meter;
  engine::Ref<engine::ui::Graphic> TintA;
  engine::Ref<engine::Transform> ComboPopup;
  engine::Ref<engine::ui::Text> ComboText;
  const engine::Prefab* ScorePopupPrefab = nullptr;  // a Text on its object
  engine::Ref<engine::ui::Graphic> TintB;
  engine::Ref<engine::GameObject> TaskInfo;
  engine::Ref<engine::GameObject> StartPanel;
  engine::Ref<engine::ui::Text> LevelText, TaskText, ProgressText;
  std::array<engine::Ref<engine::Transform>, 2> HintHolders;
  struct HintSet {
    std::vector<engine::Ref<engine::GameObject>> list;
    std::vector<engine::Ref<engine::GameObject>> array;
  };
  HintSet MonsterHints, ChestHints, ThirdHints;
  std::vector<engine::Ref<engine::Animator>> Hearts;  // first heart first
  std::array<const engine::Prefab*, 2> MarkerPrefabs{};  // 0 left, 1 right; an Animator on each
  engine::Ref<engine::Transform> MarkerHolder;
  engine::Ref<engine::ui::Text> SpecialTip;

  void Awake() override { instance_ = this; }

  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnButtonClick(engine::GameObject* button) override;
  bool shown() const { return Panel && Panel->activeSelf(); }

  void OnLeft();
  void OnRight();
  void OnFirstInput();
  void UpdateScore();
  void HideOverlays();
  void ShowCombo();
  void HideCombo();
  void ShowScorePopup(int amount);
  void ShowMonsterHints() { ShowHints(MonsterHints); }
  void ShowChestHints() { ShowHints(ChestHints); }
  void ShowThirdHints() { ShowHints(ThirdHints); }
  // index: the new health; gaining: it rose.
  void UpdateHearts(int index, bool gaining);
  void ShowSequenceMarkers(const std::vector<bool>& pattern);
  void MarkSequenceProgress(int n);
  void ResetSequenceMarkers();
  void ClearSequenceMarkers();
  // Builds ahead, aside and hidden, as many markers of each side as the longest pattern shows
  // (kMostMarkers): a pattern longer than any before takes those, with the ids fresh builds would
  // take, in place of building. Once; the pool calls it at the game's first frame.
  void PrebuildMarkers();
  static constexpr size_t kMostMarkers = 7;  // the longest pattern a special draws, all of one side
  void ShowSpecialTip();
  void HideSpecialTip();

 private:
  void ShowHints(const HintSet& set);
  engine::GameObject* TakeIdleMarker(size_t kind);
  // Pattern markers are switched off and kept when a pattern goes, and shown again for the next;
  // each takes the instance ids a fresh build would (engine::Object::ReserveInstanceIds).
  struct ShownMarker {
    engine::Ref<engine::GameObject> marker;
    size_t kind;
  };
  std::vector<ShownMarker> shownMarkers_;
  std::array<std::vector<engine::Ref<engine::GameObject>>, 2> idleMarkers_;
  std::array<std::vector<engine::Ref<engine::GameObject>>, 2> spareMarkers_;  // built ahead, never shown
  bool markersPrebuilt_ = false;
  bool panelRoomTaken_ = false;
  std::array<int, 2> markerIds_{};
  engine::IEnumerator SpecialTipSteps();
  // The special tip's texts, read again only when other texts are loaded: showing them then
  // allocates nothing (the tip's label takes their room with the markers, PrebuildMarkers).
  struct TipTexts {
    const void* source = nullptr;  // the texts read from, and their language
    std::string language;
    bool read = false;
    std::string first, second;
  };
  TipTexts tipTexts_;
  const std::string& TipText(const char* key);
  static inline engine::Ref<GameHud> instance_;
};

}  // namespace game
