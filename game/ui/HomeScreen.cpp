#include "game/ui/HomeScreen.h"

#include "Assets/JXGameCore/GameCenterService.h"
#include "game/round/FollowCamera.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/ui/GameHud.h"
#include "game/services/AudioManager.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiSounds.h"
#include "platform/engine/Input.h"
#include "platform/tween/TweenKit.h"

namespace game {

void HomeScreen::OnShow() {
  ++shown;
  if (Panel) Panel->SetActive(true);
  if (AudioManager* audio = AudioManager::Instance) audio->SetMusicState(MusicState::Menu);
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
  if (AudioManager* audio = AudioManager::Instance) {
    audio->PlayStartSound();
    audio->SetMusicState(MusicState::Hold);
    tween::DOFade(audio->MusicSource, 0, 0.5f);
  }
}

void HomeScreen::Update() {
  if (!Panel || !Panel->activeInHierarchy()) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::Return) || engine::Input::GetKeyDown(engine::KeyCode::Space))
    if (PlayButton) PlayButton->Click();
  // Until the home screen has buttons for them.
  if (engine::Input::GetKeyDown(engine::KeyCode::L)) jx::GameCenterService::ShowLeaderboard();
  if (engine::Input::GetKeyDown(engine::KeyCode::A)) jx::GameCenterService::ShowAchievements();
}

}  // namespace game
