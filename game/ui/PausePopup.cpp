#include "game/ui/PausePopup.h"

#include <string>
#include <unordered_map>

#include "game/data/LocalStats.h"
#include "game/data/TaskProgress.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/ui/GameHud.h"
#include "game/ui/GameUtil.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiSounds.h"

namespace game {

void PausePopup::OnShow() {
  if (Panel) Panel->SetActive(true);
  LocalStats* stats = LocalStats::Instance();
  const int level = stats ? stats->GetCurrentLevel() : 1;
  if (level > TaskProgress::kLevelCount) {
    if (TaskArea) TaskArea->SetActive(false);
  } else {
    const TaskProgress::TaskRow& row = TaskProgress::TaskTable()[static_cast<size_t>(std::max(level, 1) - 1)];
    const std::string of = GameHud::kFractionSeparator;
    if (LevelText) LevelText->text = kLevelLabel + std::to_string(level) + of + std::to_string(TaskProgress::kLevelCount);
    if (TaskText) TaskText->text = GameUtil::FormatTaskText(row[0], row[1]);
    if (ProgressText) ProgressText->text = std::to_string(stats ? stats->GetTaskCounter() : 0) + of + std::to_string(row[1]);
  }
  // The HUD shows the popup first and then pauses: this is the state to come back to.
  if (GameManager* gm = GameManager::Instance()) RememberedState = gm->State;
}

void PausePopup::OnHide() {
  if (Panel) Panel->SetActive(false);
}

void PausePopup::OnButtonClick(engine::GameObject* button) {
  PlayUiSound(kClickSound);
  static const std::unordered_map<std::string, int> kActions = {{kResumeButton, 0}, {kHomeButton, 1}};
  auto it = kActions.find(button->name());
  if (it == kActions.end()) {
    LogUnknownButton(button->name());
    return;
  }
  GameManager* gm = GameManager::Instance();
  Hide();
  if (it->second == 0) {
    if (gm) gm->State = RememberedState;
    return;
  }
  // Home: the round is dropped without its end (no interstitial); the state stays Paused until
  // the next round starts.
  UIRoot* ui = UIRoot::Instance();
  if (ui && ui->Hud) ui->Hud->Hide();
  if (gm && gm->Round) gm->Round->ResetStage();
  if (ui && ui->Home) ui->Home->Show();
}

}  // namespace game
