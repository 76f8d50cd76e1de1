#pragma once
#include "game/round/RowData.h"
#include "platform/engine/MonoBehaviour.h"

namespace game {

// A piece standing on a row that takes taps: a monster or a chest.
class RowPiece : public engine::MonoBehaviour {
 public:
  engine::Ref<RowData> Row;
  int InitialHits = 0;
  int Hits = 0;
  float Timer = 0;
  bool Armed = false;

  virtual void OnCleared() = 0;
  virtual bool Accepts(int direction) = 0;
  virtual void OnTimerStarted(float /*interval*/) {}
  virtual void Attack() = 0;
  virtual void OnHitsChanged() {}
  virtual void OnHit(int /*direction*/) {}

  int get_Hits() const { return Hits; }
  bool IsCleared() const { return Hits <= 0; }
  void Clear() { OnCleared(); }
  void SetHits(int hits);
  void ResetHits() {
    Armed = false;
    InitialHits = Hits;
  }
  bool TryHit(int direction);
  void StartTimer();
  void UpdateTimer();
  void AttackIfArmed();

  void Update() override { UpdateTimer(); }
};

}  // namespace game
