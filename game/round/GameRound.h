#pragma once
#include "platform/engine/Coroutine.h"
#include "platform/engine/MonoBehaviour.h"

namespace game {

class RowData;

// The flow of a round and the road of one tap.
class GameRound : public engine::MonoBehaviour {
 public:
  static constexpr float kQuickTapWindow = 0.3f;
  // Sorting layer of a stage fading out during a theme change, and the child removed at once.
  static constexpr const char* kFadingLayer = "Fading";
  static constexpr const char* kRemovedAtOnce = "Shadow";
  static constexpr const char* kAdCategory = "ad";
  static constexpr const char* kInterstitialCategory = "interstitial";

  float LastTapTime = 0;
  float StartTime = 0;

  void Start() override;
  void Update() override { KeyboardInput(); }
  void KeyboardInput();

  void OnInput(int direction);
  void AdvanceRow(RowData* row, int direction);

  void ResetStage();
  void StartRound();
  void Play() { StartRound(); }
  void End();
  void Finish();
  static void ApplyTheme();
  static void RespawnCharacter();
  void SetUpTutorialStage();
  void ApplyChestReward(int reward, int direction);

  engine::IEnumerator FinishLater();
  engine::IEnumerator DecorateLater();
  engine::IEnumerator AutoRun(int count);
};

}  // namespace game
