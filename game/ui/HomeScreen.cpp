#include "game/ui/HomeScreen.h"

#include "game/round/FollowCamera.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/ui/GameHud.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiSounds.h"
#include "platform/engine/Input.h"

namespace game {

void HomeScreen::OnShow() {
  ++shown;
  if (Panel) Panel->SetActive(true);
  if (UIRoot* ui = UIRoot::Instance(); ui && ui->Hud) ui->Hud->Hide();
  // The menu shows the player beside the title.
  if (GameManager* gm = GameManager::Instance; gm && gm->Camera) {
    gm->Camera->OffsetX = 1.85f;
    gm->Camera->OffsetY = 0.25f;
  }
}

void HomeScreen::OnHide() {
  if (Panel) Panel->SetActive(false);
}

void HomeScreen::OnButtonClick(engine::GameObject* button) {
  PlayUiSound(kClickSound);
  if (button->name() == kPlayButton) OnPlay();
  else LogUnknownButton(button->name());
}

void HomeScreen::OnPlay() {
  GameManager* gm = GameManager::Instance;
  if (!gm || !gm->Round || gm->State == Playing) return;
  Hide();
  gm->Round->StartRound();
}

void HomeScreen::Update() {
  if (!Panel || !Panel->activeInHierarchy()) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::Return) || engine::Input::GetKeyDown(engine::KeyCode::Space))
    if (PlayButton) PlayButton->Click();
}

}  // namespace game
