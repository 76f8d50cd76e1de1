/*
 * Offers the rewarded video while its intro is pending. Watching mutes the sound, starts the ad
 * and hides the popup at once; the result comes later and goes to HomeScreen::HandleAdResult, so
 * it ends like a video started from the menu.
 */
#include "game/ui/RewardedVideoPopup.h"

#include "Assets/JXGameCore/GameServiceSdk.h"
#include "game/data/LocalStats.h"
#include "game/services/AdManager.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UiSounds.h"

namespace game {

void RewardedVideoPopup::OnShow() {
  if (Panel) Panel->SetActive(true);
}

void RewardedVideoPopup::OnHide() {
  if (Panel) Panel->SetActive(false);
}

void RewardedVideoPopup::OnButtonClick(engine::GameObject* button) {
  PlayUiSound(kClickSound);
  if (button->name() == kCloseButton) {
    Hide();
    return;
  }
  if (button->name() != kWatchButton) {
    LogUnknownButton(button->name());
    return;
  }
  LocalStats* stats = LocalStats::Instance();
  if (stats) stats->SetSoundOn(false);  // the video's mute, undone by its result
  if (AdManager* ads = AdManager::Instance()) {
    engine::Ref<RewardedVideoPopup> self(this);
    ads->ShowUnityAd({[self](ads::ShowResult r) {
      if (self) self->OnAdResult(r);
    }});
  }
  jx::GameServiceSdk::TrackEvent(HomeScreen::kAdCategory, HomeScreen::kRewardedWord, "");
  // Only watching clears the flag; after a close the menu's video button opens this popup again.
  if (stats) stats->SetRewardedIntroPending(false);
  Hide();
}

void RewardedVideoPopup::OnAdResult(ads::ShowResult result) { HomeScreen::HandleAdResult(result); }

}  // namespace game
