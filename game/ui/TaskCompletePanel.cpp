#include "game/ui/TaskCompletePanel.h"

#include <cstdio>

#include "game/content/CharacterArt.h"
#include "game/data/CharacterRoster.h"
#include "game/data/LocalStats.h"
#include "game/data/TaskProgress.h"
#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "game/ui/GameHud.h"
#include "game/ui/GameUtil.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiSounds.h"
#include "platform/engine/Resources.h"

namespace game {

namespace {
// A round or the tutorial: what the home screen must not cover.
bool PlayUnderWay() {
  const GameManager* gm = GameManager::Instance();
  if (!gm) return false;
  if (gm->State == Ready || gm->State == Playing || gm->State == Tutorial) return true;
  const GameHud* hud = GameHud::Instance();
  return gm->State == Paused && hud && hud->shown();
}

std::shared_ptr<engine::Sprite> Picture(int count) {
  char name[64];
  std::snprintf(name, sizeof name, TaskCompletePanel::kPictureFormat, count);
  if (auto s = engine::Resources::LoadSprite(name)) return s;
  // Drawn on first use: the character's own look, facing the player.
  auto sprite = content::CharacterArt::Model(count - 1, 0).body;
  if (sprite) engine::Resources::RegisterSprite(name, sprite);
  return sprite;
}
}  // namespace

void TaskCompletePanel::OnShow() {
  if (Panel) Panel->SetActive(true);
  LocalStats* stats = LocalStats::Instance();
  const int finished = (stats ? stats->GetCurrentLevel() : 2) - 1;
  if (TaskText && finished >= 1 && finished <= TaskProgress::kLevelCount) {
    const TaskProgress::TaskRow& row = TaskProgress::TaskTable()[static_cast<size_t>(finished - 1)];
    TaskText->text = GameUtil::FormatTaskText(row[0], row[1]);
  }
  StartCoroutine(ReturnLater());
  PlayUiSound(kLevelCompleteSound);
  const int count = CharacterRoster::Instance() ? CharacterRoster::Instance()->CountUnlocked() : 1;
  const bool seen = (stats && stats->GetSeenCharacters() >= count) || count == LastShownCount;
  if (seen) {
    if (BadgeImage) BadgeImage->gameObject()->SetActive(false);
    if (Badge) Badge->SetActive(false);
    return;
  }
  LastShownCount = count;
  if (BadgeImage) {
    BadgeImage->gameObject()->SetActive(true);
    if (auto sprite = Picture(count)) {
      BadgeImage->sprite = sprite;
      BadgeImage->size = {static_cast<float>(sprite->texture->width), static_cast<float>(sprite->texture->height)};
    }
  }
  if (Badge) Badge->SetActive(true);
}

engine::IEnumerator TaskCompletePanel::ReturnLater() {
  co_yield engine::WaitForSeconds(2.0f);
  // A level completed from the home screen can be followed by Play before these two seconds are
  // up, and one completed at launch can open beside the tutorial: what is being played keeps
  // its screen.
  if (UIRoot* ui = UIRoot::Instance(); ui && ui->Home && !PlayUnderWay()) ui->Home->Show();
  Hide();
}

void TaskCompletePanel::OnHide() {
  if (Panel) Panel->SetActive(false);
}

}  // namespace game
