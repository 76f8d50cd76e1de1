/*
 * Sets the game up and keeps its counters. Awake gathers the sibling components, then resolves
 * theme and character and loads the theme. During play, score, kills and combo change through the
 * setters, which pass the news on to tasks, HUD, best score and tutorial. A combo that ends can
 * pay a bonus, which runs through AddScore into SetScore.
 */
#include "game/round/GameManager.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/GameCenterService.h"
#include "Assets/JXGameCore/LocalizedText.h"
#include "Assets/JXGameCore/PlatformProxy.h"
#include "game/round/ChestSpawner.h"
#include "game/data/DifficultyConfig.h"
#include "game/round/EnemySpawner.h"
#include "game/round/FollowCamera.h"
#include "game/ui/GameHud.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/data/LocalStats.h"
#include "game/round/ObjectPool.h"
#include "game/round/StageBuilder.h"
#include "game/data/TaskProgress.h"
#include "game/data/TaskIds.h"
#include "game/data/ThemeResources.h"
#include "game/round/TileCrumbler.h"
#include "game/ui/TutorialGuide.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace game {

void GameManager::Awake() {
  instance_ = this;
  engine::Application::SetTargetFrameRate(60);
  Round = GetComponent<GameRound>();
  Stage = GetComponent<StageBuilder>();
  Crumbler = GetComponent<TileCrumbler>();
  Pool = GetComponent<ObjectPool>();
  Enemies = GetComponent<EnemySpawner>();
  Chests = GetComponent<ChestSpawner>();
  if (engine::Camera* cam = engine::Camera::main()) Camera = cam->GetComponent<FollowCamera>();
  State = Idle;
  Direction = 0;
  if (LocalStats* stats = LocalStats::Instance()) {
    // Resolved before LoadTheme below, which is given the theme that get_Theme reports.
    stats->ResolveTheme();
    stats->ResolveCharacter();
  }
  if (ThemeResources* theme = ThemeResources::Instance()) {
    theme->Init();
    LocalStats* stats = LocalStats::Instance();
    theme->LoadTheme(stats ? stats->get_Theme() : 0);
  }
  jx::GameCenterService::Authenticate();
  const int lang = jx::PlatformProxy::GetSystemLanguage();
  if (lang == static_cast<int>(engine::SystemLanguage::Chinese) ||
      lang == static_cast<int>(engine::SystemLanguage::ChineseSimplified))
    if (jx::LocalizedText* texts = jx::LocalizedText::Instance()) texts->Load(jx::LocalizedText::kChineseLanguage);
}

void GameManager::SetScore(int score) {
  if (State == Tutorial) return;
  // Taken before Score is overwritten: going from 30 to 35 credits the tasks with 5, not 35.
  const int gain = score - Score;
  if (TaskProgress* tasks = TaskProgress::Instance()) {
    tasks->Add(TaskId::ScoreGained, gain);
    tasks->Add(TaskId::ScoreInTotal, gain);
  }
  Score = score;
  if (GameHud* hud = GameHud::Instance()) hud->UpdateScore();
  if (LocalStats* stats = LocalStats::Instance()) stats->SubmitBest(score);
}

void GameManager::AddScore(int amount) {
  SetScore(Score + amount);
  if (GameHud* hud = GameHud::Instance()) hud->ShowScorePopup(amount);
}

void GameManager::SetKills(int kills) {
  Kills = kills;
  // Tests for exactly 10, so kills must be counted one at a time for the guide to hear of it.
  if (kills == 10 && State == Tutorial)
    if (TutorialGuide* guide = TutorialGuide::Instance()) guide->OnTenthKill();
}

void GameManager::SetCombo(int combo) {
  if (combo == 0) {
    const int old = Combo;
    char line[48];  // formatted in place: a combo ends many times a round
    // The prefix takes 15 characters, an int at most 11 and the terminator one: 27 bytes fit, so n
    // is the length really written.
    const int n = std::snprintf(line, sizeof line, "%s%d", kComboLogPrefix, old);
    engine::Debug::Log(std::string_view(line, static_cast<size_t>(n)));
    if (old >= 4) {
      TaskProgress* tasks = TaskProgress::Instance();
      auto add = [tasks](int id) { if (tasks) tasks->Add(id, 1); };
      add(TaskId::ComboAbove3);
      add(TaskId::CombosAbove3InTotal);
      if (old >= 6) {
        engine::Debug::Log("long combo");
        add(TaskId::ComboAbove5);
        add(TaskId::CombosAbove5InTotal);
      }
      if (old >= 11) { add(TaskId::ComboAbove10); add(TaskId::CombosAbove10InTotal); }
      if (old >= 16) add(TaskId::ComboAbove15);
      if (old >= 21) add(TaskId::ComboAbove20);
      // Only the highest tier reached pays. A combo of 12 counts for the above-3, above-5 and
      // above-10 tasks and adds 5 points; a combo of 4 counts for tasks but adds no points.
      if (old >= 20) AddScore(10);
      else if (old >= 10) AddScore(5);
      else if (old >= 5) AddScore(2);
    }
  }
  Combo = combo;
  if (combo >= 2)
    if (GameHud* hud = GameHud::Instance()) hud->ShowCombo();
}

// Leaves Config null; the spawners then fall back, a plain monster to one hit and a chest to an
// extra heart.
void GameManager::ResetRound() {
  Config = nullptr;
  SetKills(0);
}

}  // namespace game
