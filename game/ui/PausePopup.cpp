#include "game/ui/PausePopup.h"

#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "game/ui/UiSounds.h"

namespace game {

void PausePopup::OnShow() {
  if (Panel) Panel->SetActive(true);
  // The HUD shows the popup first and then pauses: the state now is the one to come back to.
  if (GameManager* gm = GameManager::Instance) resumeState_ = gm->State == Paused ? Playing : gm->State;
}

void PausePopup::OnHide() {
  if (Panel) Panel->SetActive(false);
}

void PausePopup::Resume() {
  Hide();
  if (GameManager* gm = GameManager::Instance; gm && gm->State == Paused) gm->State = resumeState_;
}

void PausePopup::OnButtonClick(engine::GameObject* button) {
  PlayUiSound(kClickSound);
  if (button->name() == kResumeButton) Resume();
  else LogUnknownButton(button->name());
}

}  // namespace game
