#pragma once
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

#include <memory>
#include <string>
#include <vector>

namespace game {

class BossMeter;

// The in-game HUD: turns left and right input into taps and shows the round.
class GameHud : public engine::MonoBehaviour {
 public:
  static GameHud* Instance() { return instance_; }

  bool Locked = false;
  engine::Ref<BossMeter> Meter;
  engine::Ref<engine::GameObject> Panel;  // what the HUD draws; shown during a round
  engine::Ref<engine::ui::Text> ScoreText;
  std::vector<engine::Ref<engine::ui::Image>> Hearts;
  std::shared_ptr<engine::Sprite> HeartFull, HeartEmpty;
  engine::Ref<engine::Transform> MarkerHolder;  // a special monster's pattern, one marker a tap
  std::shared_ptr<engine::Sprite> MarkerLeft, MarkerRight;

  void Awake() override { instance_ = this; }
  void Show();
  void Hide();
  bool shown() const { return shown_; }

  void OnLeft();
  void OnRight();
  void OnFirstInput();

  void UpdateScore(int score);
  void ShowScorePopup(int /*amount*/) {}
  void ShowCombo(int /*combo*/) {}
  void ShowMonsterHints() {}
  void ShowChestHints() {}
  void ShowSpecialTip() { StartCoroutine(SpecialTip()); }
  void HideSpecialTip() {}
  void HideOverlays();
  void UpdateHearts(int hearts, bool gained);
  void ShowSequenceMarkers(const std::vector<bool>& pattern);
  void MarkSequenceProgress(int progress);
  void ResetSequenceMarkers();
  void ClearSequenceMarkers();

 private:
  engine::IEnumerator SpecialTip();
  static inline engine::Ref<GameHud> instance_;
  bool shown_ = false;
};

}  // namespace game
