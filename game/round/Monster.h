#pragma once
#include "game/round/RowPiece.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Transform.h"

namespace game {

// A monster on a row: tap the side its type shows.
class Monster : public RowPiece {
 public:
  // Name of the child of the look that marks a monster with two hits left.
  static constexpr const char* kTwoHitMarker = "TwoHitMarker";

  engine::Ref<engine::Animator> Anim;
  engine::Ref<engine::Transform> Visual;
  int Facing = 1;
  int Type = NoType;

  int get_Type() const { return Type; }
  void SetType(int type);
  int get_Facing() const { return Facing; }
  void SetFacing(int facing);
  engine::Animator* get_Anim() const { return Anim; }
  static void SetSortingOffset(engine::Transform* t, int offset);
  void PlayConvertEffect();

  void OnCleared() override;
  bool Accepts(int direction) override;
  void OnTimerStarted(float interval) override;
  void Attack() override;
  void OnHitsChanged() override;
  void OnHit(int direction) override;
};

}  // namespace game
