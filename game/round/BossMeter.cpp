/*
 * Drives a meter whose bar and head are moved by hand as the value changes. Start saves the layout
 * that ResetLayout later restores, so it has to run first. Showing and hiding also switch the
 * looping sound and the HUD's score.
 */
#include "game/round/BossMeter.h"

#include "game/services/AudioManager.h"
#include "game/ui/GameHud.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace game {

namespace {
engine::Vector2 Anchored(const engine::ui::Graphic* g) {
  const engine::Vector3 p = g->transform()->localPosition();
  return {p.x, p.y};
}
void SetAnchored(engine::ui::Graphic* g, engine::Vector2 p) {
  const engine::Vector3 old = g->transform()->localPosition();
  g->transform()->SetLocalPosition({p.x, p.y, old.z});
}
void SetScoreActive(bool on) {
  if (GameHud* hud = GameHud::Instance(); hud && hud->ScoreText) hud->ScoreText->gameObject()->SetActive(on);
}
}  // namespace

void BossMeter::Start() {
  if (Bar) {
    SavedSize = Bar->size;
    SavedBarPosition = Anchored(Bar);
  }
  if (Head) SavedHeadPosition = Anchored(Head);
  FullWidth = 400;
}

// Moves by the change in width, not to absolute places, so size and positions must stay in step.
// From 400 to 200 the bar's centre shifts left by 100, which holds its left edge still, and the
// head shifts by the full 200.
void BossMeter::SetValue(float fraction) {
  if (!Bar) return;
  const float old = Bar->size.x;
  const float now = engine::Mathf::Clamp01(fraction) * FullWidth;
  Bar->size = {now, Bar->size.y};
  const engine::Vector2 bar = Anchored(Bar);
  SetAnchored(Bar, {bar.x + (now - old) / 2, bar.y});
  if (Head) {
    const engine::Vector2 head = Anchored(Head);
    SetAnchored(Head, {head.x + (now - old), head.y});
  }
}

void BossMeter::Show() {
  // Repeated calls must not start the loop sound again.
  if (Shown) return;
  Shown = true;
  gameObject()->SetActive(true);
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioManager::kMeterLoop);
  SetScoreActive(false);
}

void BossMeter::Hide() {
  Shown = false;
  gameObject()->SetActive(false);
  if (AudioManager* audio = AudioManager::Instance()) audio->StopSound(AudioManager::kMeterLoop);
  SetScoreActive(true);
}

// Size and positions go back together, because SetValue works from the current ones.
void BossMeter::ResetLayout() {
  if (Bar) {
    SetAnchored(Bar, SavedBarPosition);
    Bar->size = SavedSize;
  }
  if (Head) SetAnchored(Head, SavedHeadPosition);
}

}  // namespace game
