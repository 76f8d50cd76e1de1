#include "game/ui/HomeScreen.h"

#include "Assets/JXGameCore/GameCenterService.h"
#include "game/round/FollowCamera.h"
#include "game/ui/GameHud.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/ui/UIRoot.h"
#include "game/services/AudioManager.h"
#include "platform/tween/TweenKit.h"
#include "platform/engine/Input.h"

namespace game {

void HomeScreen::Show() {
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

void HomeScreen::Hide() {
  if (Panel) Panel->SetActive(false);
}

void HomeScreen::OnPlay() {
  AudioManager* audio = AudioManager::Instance;
  if (audio) audio->PlayClickSound();
  GameManager* gm = GameManager::Instance;
  if (!gm || !gm->Round || gm->State == Playing) return;
  Hide();
  gm->Round->StartRound();
  if (audio) {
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
