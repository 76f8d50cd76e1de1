#pragma once
#include <functional>

#include "platform/engine/Animator.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"

namespace game {

class RowData;

// The character that climbs the path: hearts, facing, attacks, moves and power-ups.
class Player : public engine::MonoBehaviour {
 public:
  // Animator triggers of the character models and of the shield effect.
  static constexpr const char* kAttackTrigger = "Attack";
  static constexpr const char* kHitTrigger = "Hit";
  static constexpr const char* kShieldWarningTrigger = "ShieldWarning";
  static constexpr size_t kEffectsAtOnce = 32;  // hit effects alive under the player at most, as a rule

  engine::Ref<engine::Animator> ModelSide0;
  engine::Ref<engine::Animator> ModelSide1;
  const engine::Prefab* HitEffectLeft = nullptr;
  const engine::Prefab* HitEffectRight = nullptr;
  const engine::Prefab* HeavyEffectLeft = nullptr;
  const engine::Prefab* HeavyEffectRight = nullptr;
  int RowIndex = 0;
  int Losses = 0;
  const engine::Prefab* ShieldEffectPrefab = nullptr;
  float DoubleScoreTimer = 0;
  float ShieldTimer = 0;
  int Health = 1;
  engine::Ref<engine::GameObject> ShieldEffect;
  bool ShieldWarned = false;
  int Side = 0;
  bool SideSet = false;

  int get_Health() const { return Health; }
  void SetHealth(int h);
  void Hit(int damage, bool forced);
  void PlayAttack(int direction, RowData* row, bool heavy);
  void OnMiss(engine::Vector3 /*position*/) {}
  void MoveTo(engine::Vector3 target, std::function<void()> onComplete);
  void MoveToSlowly(engine::Vector3 target, std::function<void()> onComplete);
  void SetFacing(int side);
  void StartDoubleScore();
  void StartShield();

  void Start() override;
  void Update() override { UpdatePowerUps(); }
  void UpdatePowerUps();

 private:
  engine::Animator* CurrentModel() const;
  engine::IEnumerator DeathSequence();
};

}  // namespace game
