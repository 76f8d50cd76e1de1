/*
 * Shows the sound sign each time the panel opens and turns a pressed button's name into an action
 * number. The switch writes to LocalStats and the sign is then read back from there, so the popup
 * keeps no sound state of its own. Sharing and rating choose their target by whether the system is
 * Chinese.
 */
#include "game/ui/SettingsPopup.h"

#include <string>
#include <unordered_map>

#include "Assets/JXGameCore/GameServiceSdk.h"
#include "Assets/JXGameCore/PlatformProxy.h"
#include "game/data/LocalStats.h"
#include "game/ui/GameLinks.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/ShareImageExport.h"
#include "game/ui/UiSounds.h"
#include "platform/engine/Application.h"

namespace game {

void SettingsPopup::OnShow() {
  if (Panel) Panel->SetActive(true);
  ShowSound();
}

void SettingsPopup::OnHide() {
  if (Panel) Panel->SetActive(false);
}

void SettingsPopup::ShowSound() {
  LocalStats* stats = LocalStats::Instance();
  // Without LocalStats the sign shows sound as off.
  if (SoundImage) SoundImage->text = kSoundSigns[stats && stats->GetSoundOn() ? 0 : 1];
}

void SettingsPopup::OnButtonClick(engine::GameObject* button) {
  PlayUiSound(kClickSound);
  // A name's place in kButtons is its case number below, so Share at place 3 runs case 3;
  // reordering the array means renumbering the switch.
  static const std::unordered_map<std::string, int> kActions = [] {
    std::unordered_map<std::string, int> m;
    for (int i = 0; i < 6; ++i) m[kButtons[i]] = i;
    return m;
  }();
  auto it = kActions.find(button->name());
  if (it == kActions.end()) {
    LogUnknownButton(button->name());
    return;
  }
  const bool chinese = HomeScreen::IsChineseSystem();
  switch (it->second) {
    // None is a known name without an action, so it is not logged as unknown.
    case 0: break;
    case 1:
      if (LocalStats* stats = LocalStats::Instance()) stats->SetSoundOn(!stats->GetSoundOn());
      ShowSound();
      break;
    case 2: Hide(); break;
    case 3:
      if (chinese) ShareImageExport::ShareImage();
      else jx::PlatformProxy::Share(HomeScreen::kShareText, "", GameLinks::Get(GameLinks::kStorePage));
      jx::GameServiceSdk::TrackEvent(HomeScreen::kShareText, chinese ? kChineseShareWord : kShareWord, "");
      break;
    case 4:
      jx::PlatformProxy::OpenApp(GameLinks::Get(GameLinks::kPromotedApp), false);
      jx::GameServiceSdk::TrackEvent(HomeScreen::kShareText, kPromotedAppWord, "");
      break;
    default:
      engine::Application::OpenURL(GameLinks::Get(chinese ? GameLinks::kChineseStorePage : GameLinks::kStorePage));
      break;
  }
}

}  // namespace game
