/*
 * Runs the player character through a round: hearts, death, facing, attacks, movement and timed
 * power-ups. Hit goes through SetHealth and, once no hearts are left, sets the game state to Dead
 * and starts the coroutine that ends the round. SetFacing shows one of two models, and
 * CurrentModel picks that one for the animation triggers. The power-up flags live on GameManager
 * but their timers here, so UpdatePowerUps has to run once a frame for them to expire.
 */
#include "game/round/Player.h"

#include "game/services/AudioManager.h"
#include "game/round/FollowCamera.h"
#include "game/ui/GameHud.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/round/Monster.h"
#include "game/round/ObjectPool.h"
#include "game/round/RowData.h"
#include "game/ui/TutorialGuide.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenKit.h"

namespace game {

// The shield effect is built once and kept hidden under the player; later code only switches it on
// and off, testing for null as the prefab is optional.
void Player::Start() {
  if (ShieldEffectPrefab) {
    ShieldEffect = engine::Instantiate(*ShieldEffectPrefab, transform()->position(), engine::Quaternion{});
  }
  if (ShieldEffect) {
    ShieldEffect->transform()->SetLocalScale({1, 1, 1});
    ShieldEffect->transform()->SetParent(transform(), true);
    ShieldEffect->SetActive(false);
  }
  // The hit effects of a quick run of taps hang under the player while they play.
  transform()->ReserveChildren(static_cast<size_t>(transform()->childCount()) + kEffectsAtOnce);
  ShieldWarned = false;
}

// Losses counts before the tutorial branch returns, so a lesson advances while Health stays put:
// with 3 hearts, two hits of 1 both ask for 2, and Losses still reaches 2.
void Player::SetHealth(int h) {
  if (h < Health) ++Losses;
  GameManager* gm = GameManager::Instance();
  if (gm && gm->State == Tutorial) {
    // The tutorial's character cannot lose hearts; its losses drive the lesson instead.
    if (TutorialGuide* guide = TutorialGuide::Instance()) {
      if (Losses == 1 && guide->Step == 1) guide->SetStep(2);
      else if (Losses == 2 && guide->Step == 2) guide->SetStep(3);
    }
    return;
  }
  if (h == Health) return;
  // Told before Health is overwritten, because the second argument compares old with new: going
  // from 2 to 3 passes true.
  if (GameHud* hud = GameHud::Instance()) hud->UpdateHearts(h, Health < h);
  Health = h;
}

engine::Animator* Player::CurrentModel() const {
  if (Side == 1) return ModelSide1;
  if (Side == 0) return ModelSide0;
  return nullptr;
}

// A forced hit goes through the shield. Damage may overshoot: 1 heart less 2 gives -1, which still
// counts as death.
void Player::Hit(int damage, bool forced) {
  GameManager* gm = GameManager::Instance();
  if (!forced && gm && gm->Shield) return;
  SetHealth(Health - damage);
  if (engine::Animator* m = CurrentModel()) m->SetTrigger(kHitTrigger);
  if (Health > 0) return;
  auto seq = tween::Sequence();
  // The shrink ends 0.7 seconds after the hit, well before DeathSequence destroys the object at
  // 1.5.
  seq.Append(tween::DOScale(transform(), {0, 0, 0}, 0.2f).SetDelay(0.5f).SetEase(tween::Ease::InBack));
  if (gm) gm->State = Dead;
  StartCoroutine(DeathSequence());
  if (AudioManager* audio = AudioManager::Instance) {
    audio->SetMusicState(MusicState::Off);
    audio->PlayDeathSoundA();
    audio->PlayDeathSoundB();
  }
}

engine::IEnumerator Player::DeathSequence() {
  co_yield engine::WaitForSeconds(1.5f);
  GameManager* gm = GameManager::Instance();
  if (gm && gm->Round) gm->Round->End();
  engine::Destroy(gameObject());
}

void Player::PlayAttack(int direction, RowData* row, bool heavy) {
  const engine::Prefab* fx = nullptr;
  if (direction == Direction::Right) fx = heavy ? HeavyEffectRight : HitEffectRight;
  else if (direction == Direction::Left) fx = heavy ? HeavyEffectLeft : HitEffectLeft;
  engine::Quaternion rotation{};
  float width = 1;
  if (direction == Direction::Right && !heavy) {
    rotation = engine::Quaternion::Euler({0, 0, static_cast<float>(engine::Random::Range(0, 360))});
    width = 0.5f;
  }
  if (fx && row) {
    if (engine::GameObject* e = ObjectPool::Effect(*fx, row->Position, rotation, 3.0f)) {
      // Keeps its world placement at the row while moving along with the player from then on.
      e->transform()->SetParent(transform(), true);
      e->transform()->SetLocalScale({width, 1, 1});
    }
  }
  // A heavy attack on a special stops any movement under way and holds the player where it stood
  // when the tween was killed.
  if (heavy && row && row->Monster && row->Monster->Type == Special) {
    const engine::Vector3 here = transform()->position();
    tween::Kill(transform());
    transform()->SetPosition(here);
  }
  if (engine::Animator* m = CurrentModel()) m->SetTrigger(kAttackTrigger);
}

void Player::MoveTo(engine::Vector3 target, std::function<void()> onComplete) {
  // An earlier move must be dropped first, or two tweens would drive the same position.
  tween::Kill(transform());
  tween::DOMove(transform(), target, 0.1f).OnComplete(std::move(onComplete));
}

void Player::MoveToSlowly(engine::Vector3 target, std::function<void()> onComplete) {
  // With the delay, onComplete comes about 4.25 seconds after the call.
  tween::Kill(transform());
  tween::DOMove(transform(), target, 3.25f).SetDelay(1.0f).OnComplete(std::move(onComplete));
}

void Player::SetFacing(int side) {
  // SideSet lets the first call through even if Side already holds that value, so models and
  // camera get set up once.
  if (SideSet && side == Side) return;
  Side = side;
  const bool one = side == 1;
  if (ModelSide0) ModelSide0->gameObject()->SetActive(!one);
  if (ModelSide1) ModelSide1->gameObject()->SetActive(one);
  GameManager* gm = GameManager::Instance();
  if (gm && gm->Camera) gm->Camera->Flip = one;
  SideSet = true;
}

void Player::StartDoubleScore() {
  if (GameManager* gm = GameManager::Instance()) gm->DoubleScore = true;
  // Set, not added: a second pickup with 2 seconds left gives 5, not 7.
  DoubleScoreTimer = 5.0f;
}

void Player::StartShield() {
  if (GameManager* gm = GameManager::Instance()) gm->Shield = true;
  ShieldTimer = 5.0f;
  if (ShieldEffect) ShieldEffect->SetActive(true);
}

void Player::UpdatePowerUps() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  const float dt = engine::Time::deltaTime();
  if (gm->DoubleScore) {
    DoubleScoreTimer -= dt;
    if (DoubleScoreTimer <= 0) gm->DoubleScore = false;
  }
  if (gm->Shield) {
    ShieldTimer -= dt;
    // Fires once per shield, about 3.5 seconds in; the flag is cleared again on expiry.
    if (ShieldTimer <= 1.5f && !ShieldWarned) {
      ShieldWarned = true;
      if (ShieldEffect)
        if (auto* a = ShieldEffect->GetComponentInChildren<engine::Animator>(true)) a->SetTrigger(kShieldWarningTrigger);
    }
    if (ShieldTimer <= 0) {
      gm->Shield = false;
      if (ShieldEffect) ShieldEffect->SetActive(false);
      ShieldWarned = false;
    }
  }
}

}  // namespace game
