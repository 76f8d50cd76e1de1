#include "game/GameHud.h"

#include "game/BossSequence.h"
#include "game/CharacterRoster.h"
#include "game/FollowCamera.h"
#include "game/Player.h"
#include "game/GameManager.h"
#include "game/RowData.h"
#include "game/StageBuilder.h"
#include "game/GameRound.h"
#include "game/GameState.h"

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
  if (gm && gm->State == Ready) gm->State = Playing;
}

}  // namespace game
