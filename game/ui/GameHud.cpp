#include "game/ui/GameHud.h"

#include "game/round/BossSequence.h"
#include "game/round/BossMeter.h"
#include "game/data/CharacterRoster.h"
#include "platform/engine/Engine.h"
#include "game/round/FollowCamera.h"
#include "game/round/Player.h"
#include "game/round/GameManager.h"
#include "game/round/RowData.h"
#include "game/round/StageBuilder.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/services/AudioManager.h"

namespace game {

void GameHud::Show() {
  shown_ = true;
  if (Panel) Panel->SetActive(true);
  UpdateScore(0);
  if (CharacterRoster::Instance && CharacterRoster::Instance->Player)
    UpdateHearts(CharacterRoster::Instance->Player->get_Health(), false);
  // During a round the camera looks ahead of the player, up the path.
  if (GameManager* gm = GameManager::Instance; gm && gm->Camera) {
    gm->Camera->OffsetX = 1.15f;
    gm->Camera->OffsetY = 1.15f;
  }
}

void GameHud::Hide() {
  shown_ = false;
  if (Panel) Panel->SetActive(false);
}

void GameHud::UpdateScore(int score) {
  if (ScoreText) ScoreText->text = std::to_string(score);
}

// At most five hearts show; the ones lost are drawn empty.
void GameHud::UpdateHearts(int hearts, bool) {
  for (size_t i = 0; i < Hearts.size(); ++i)
    if (Hearts[i]) Hearts[i]->sprite = static_cast<int>(i) < hearts ? HeartFull : HeartEmpty;
}

void GameHud::HideOverlays() {
  if (Meter) Meter->Hide();
  ClearSequenceMarkers();
}

void GameHud::ShowSequenceMarkers(const std::vector<bool>& pattern) {
  ClearSequenceMarkers();
  if (!MarkerHolder) return;
  const float step = 76, first = -step * static_cast<float>(pattern.size() - 1) / 2;
  for (size_t i = 0; i < pattern.size(); ++i) {
    engine::GameObject* m = engine::GameObject::Create("Marker", MarkerHolder);
    m->transform()->SetLocalPosition({first + step * static_cast<float>(i), 0, 0});
    auto* image = m->AddComponent<engine::ui::Image>();
    image->sprite = pattern[i] ? MarkerRight : MarkerLeft;
    image->size = {68, 68};
    image->raycastTarget = false;
  }
}

// A done marker dims; the ones still to tap stay bright.
void GameHud::MarkSequenceProgress(int progress) {
  if (!MarkerHolder || progress < 1 || progress > MarkerHolder->childCount()) return;
  if (auto* image = MarkerHolder->GetChild(progress - 1)->GetComponent<engine::ui::Image>()) image->color.a = 0.3f;
}

void GameHud::ResetSequenceMarkers() {
  if (!MarkerHolder) return;
  for (engine::Transform* c : MarkerHolder->children())
    if (auto* image = c->GetComponent<engine::ui::Image>()) image->color.a = 1;
}

void GameHud::ClearSequenceMarkers() {
  if (!MarkerHolder) return;
  for (engine::Transform* c : MarkerHolder->children()) engine::Destroy(c->gameObject());
}

void GameHud::OnLeft() {
  if (Locked) return;
  if (GameManager* gm = GameManager::Instance; gm && gm->Round) gm->Round->OnInput(Direction::Left);
  OnFirstInput();
}

void GameHud::OnRight() {
  if (Locked) return;
  if (GameManager* gm = GameManager::Instance; gm && gm->Round) gm->Round->OnInput(Direction::Right);
  OnFirstInput();
}

// The first special monster waits while the tip explains it, then draws its first pattern.
engine::IEnumerator GameHud::SpecialTip() {
  co_yield engine::WaitForSeconds(1.0f);
  auto nextSequence = []() -> BossSequence* {
    GameManager* gm = GameManager::Instance;
    RowData* next = gm && gm->Stage ? gm->Stage->PeekNextRow() : nullptr;
    return next ? next->Sequence.get() : nullptr;
  };
  if (BossSequence* seq = nextSequence()) seq->Waiting = true;
  co_yield engine::WaitForSeconds(2.0f);
  if (BossSequence* seq = nextSequence()) seq->NewPattern();
}

void GameHud::OnFirstInput() {
  GameManager* gm = GameManager::Instance;
  if (!gm || gm->State != Ready) return;
  if (AudioManager* audio = AudioManager::Instance) audio->SetMusicState(MusicState::InGame);
  gm->State = Playing;
}

}  // namespace game
