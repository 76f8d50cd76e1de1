/*
 * Drives a round from reset to finish. ResetStage clears the old path and builds a new one,
 * StartRound opens play, End books the results, and Finish resets again and shows the home screen.
 * In between, a tap goes through OnInput, which hits the stage's next row, works out combo and
 * attack, and calls AdvanceRow once the row is cleared. AdvanceRow pops it, readies the row after
 * it and grants a chest's reward. AutoRun feeds the same path with taps of its own, and a chest
 * that opens by itself joins it at AdvanceRow.
 */
#include "game/round/GameRound.h"

#include <cmath>
#include <vector>

#include "Assets/JXGameCore/GameServiceSdk.h"
#include "game/services/AchievementReporter.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/data/CharacterRoster.h"
#include "game/round/Chest.h"
#include "game/round/ChestReward.h"
#include "game/round/ChestSpawner.h"
#include "game/round/EnemySpawner.h"
#include "game/ui/GameHud.h"
#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "game/ui/HomeScreen.h"
#include "game/data/LocalStats.h"
#include "game/round/Monster.h"
#include "game/round/ObjectPool.h"
#include "game/round/Player.h"
#include "game/round/RowData.h"
#include "game/round/StageBuilder.h"
#include "game/ui/TaskCompletePanel.h"
#include "game/data/TaskProgress.h"
#include "game/data/TaskIds.h"
#include "game/data/ThemeResources.h"
#include "game/round/TileCrumbler.h"
#include "game/ui/UIRoot.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/TweenKit.h"

namespace game {

namespace {

void Task(int id, int amount = 1) {
  if (TaskProgress* tasks = TaskProgress::Instance()) tasks->Add(id, amount);
}

engine::Camera* MainCamera() { return engine::Camera::main(); }

// A smaller size brings the view closer: a special monster gets 4.25 with an overshooting ease,
// other monsters 6.5.
void ZoomTo(float size, bool outBack) {
  engine::Camera* cam = MainCamera();
  if (!cam) return;
  auto t = tween::DOOrthoSize(cam, size, 0.35f);
  if (outBack) t.SetEase(tween::Ease::OutBack);
}

Player* CurrentPlayer() {
  return CharacterRoster::Instance() ? CharacterRoster::Instance()->Player.get() : nullptr;
}

}  // namespace

void GameRound::KeyboardInput() {
  GameHud* hud = GameHud::Instance();
  if (!hud) return;
  // With both arrows pressed in the same frame, only the left one counts.
  if (engine::Input::GetKeyDown(engine::KeyCode::LeftArrow)) hud->OnLeft();
  else if (engine::Input::GetKeyDown(engine::KeyCode::RightArrow)) hud->OnRight();
}

void GameRound::OnInput(int direction) {
  GameManager* gm = GameManager::Instance();
  if (!gm || !(gm->State == Ready || gm->State == Playing || gm->State == Tutorial)) return;
  RowData* row = gm->Stage ? gm->Stage->PeekNextRow() : nullptr;
  if (!row) return;  // the tutorial's scripted stage can run out of rows: nothing to hit
  // TryHit can clear the row and so send its object away. This handle is tested again before
  // advancing, so a row that is gone by then is not advanced from.
  const engine::Ref<RowData> keep = row;
  const bool hit = row->TryHit(direction);
  AudioManager* audio = AudioManager::Instance;
  const float now = engine::Time::time();
  if (hit) {
    if (audio) {
      // Direction::Auto, used by AutoRun, plays neither sound.
      if (direction == Direction::Right) audio->PlayRightHitSound();
      else if (direction == Direction::Left) audio->PlayLeftHitSound();
    }
    if (row->Kind == ChestRow) {
      // A chest leaves the combo alone and only refreshes the tap time, so a monster hit soon
      // after it can still count as quick.
      LastTapTime = now;
    } else if (row->Kind == MonsterRow) {
      const bool quick = now - LastTapTime < kQuickTapWindow;
      const bool special = row->Monster && row->Monster->Type == Special;
      if (quick && special) {
        if (engine::Camera* cam = MainCamera()) {
          // Ends a shake still running, so that quick hits do not stack shakes on the camera.
          tween::Kill(cam->transform());
          tween::DOShakePosition(cam->transform(), 0.1f, 0.2f, 10, 90);
        }
        // Quick hits on a special monster build SpecialStreak instead of a combo; ending the combo
        // here also pays its bonus.
        gm->SetCombo(0);
        ++gm->SpecialStreak;
      } else if (quick) {
        gm->SetCombo(gm->Combo + 1);
        gm->SpecialStreak = 0;
      } else {
        gm->SetCombo(0);
      }
      // Every third hit is heavy: combos of 3, 6 and 9 qualify, 4 and 5 do not. A running special
      // streak takes precedence over the combo.
      const bool heavy = gm->SpecialStreak > 0 ? gm->SpecialStreak % 3 == 0 : gm->Combo > 0 && gm->Combo % 3 == 0;
      if (Player* p = CurrentPlayer()) p->PlayAttack(direction, row, heavy);
      if (gm->Combo >= 1 && gm->Combo % 5 == 0 && audio) audio->PlayComboSound();
      LastTapTime = now;
    }
  } else {
    if (Player* p = CurrentPlayer()) p->OnMiss(row->Position);
    if (audio) AudioManager::PlaySound(audio->MissSource);
    gm->SetCombo(0);
    // Puts the last tap far in the past, so the next hit after a miss is not quick and starts no
    // combo.
    LastTapTime = 0;
  }
  // A monster with hits left stays the next row and takes the next tap as well.
  if (keep && keep->IsCleared()) AdvanceRow(keep, direction);
}

// Expects row to be the stage's next row, as the pop below removes the front one. OnInput and
// Chest::Attack both pass what PeekNextRow gave them.
void GameRound::AdvanceRow(RowData* row, int direction) {
  GameManager* gm = GameManager::Instance();
  Player* player = CurrentPlayer();
  if (player) {
    player->MoveTo(row->Position, [] {});
    player->RowIndex = row->Index;
  }
  // Read before the row is popped. Chest::Attack sets Opened before it calls here, so a chest that
  // opened by itself grants nothing.
  const bool rewardDue = row->Kind == ChestRow && row->Chest && !row->Chest->Opened;
  const int reward = rewardDue ? row->Chest->Reward : 0;
  gm->Stage->PopNextRow();
  RowData* next = gm->Stage->PeekNextRow();
  if (!next) return;
  GameHud* hud = GameHud::Instance();
  if (next->Kind == MonsterRow) {
    if (hud) hud->ShowMonsterHints();
    if (next->Monster && next->Monster->Type == Special) {
      if (AudioManager* audio = AudioManager::Instance) AudioManager::PlaySound(audio->SpecialAlertSource);
      ZoomTo(4.25f, true);
      LocalStats* stats = LocalStats::Instance();
      if (stats && stats->GetSpecialTipPending() && hud) hud->ShowSpecialTip();
    } else {
      ZoomTo(6.5f, false);
    }
  } else if (next->Kind == ChestRow) {
    if (hud) hud->ShowChestHints();
  }
  if (player) player->SetFacing(next->Side);
  next->StartTimer();
  gm->Stage->Advance(player ? player->RowIndex : row->Index);
  // Granted last, when the chest's row is popped and the next row is set up, since a reward can
  // change the rows ahead or run along them.
  if (rewardDue) ApplyChestReward(reward, direction);
}

void GameRound::Start() {
  if (GameManager* gm = GameManager::Instance(); gm && gm->Stage) gm->Stage->StartPrewarm();
  ResetStage();
}

// Needs the manager and its stage to exist. The old path is cleared before the pools restock and
// the new chunk is built, and the character spawns only once that chunk stands.
void GameRound::ResetStage() {
  GameManager* gm = GameManager::Instance();
  if (GameHud* hud = GameHud::Instance()) hud->HideOverlays();
  gm->Config = nullptr;
  gm->SetKills(0);
  gm->Stage->Clear();
  // The side decorations the last round took are gone with its path: the next round's are built now.
  if (gm->Pool) gm->Pool->RestockDecorations();
  // So are the tiles the path took beyond the pool's.
  if (gm->Pool) gm->Pool->RestockTiles();
  if (gm->Enemies) gm->Enemies->Clear();
  if (gm->Crumbler) gm->Crumbler->Reset();
  if (CharacterRoster::Instance()) CharacterRoster::Instance()->Despawn();
  gm->Stage->BuildNextChunk();
  if (CharacterRoster::Instance()) CharacterRoster::Instance()->Spawn();
  if (engine::Camera* cam = MainCamera()) tween::DOOrthoSize(cam, 6.5f, 0.35f);
  // Keeps the first hit of the next round from counting as quick on the strength of a tap in the
  // last one.
  LastTapTime = 0;
  TaskProgress* tasks = TaskProgress::Instance();
  if (tasks && tasks->IsCurrentTaskComplete()) {
    tasks->CompleteLevel();
    if (UIRoot* ui = UIRoot::Instance(); ui && ui->TaskComplete) ui->TaskComplete->Show();
  }
  LocalStats* stats = LocalStats::Instance();
  // With a stored value of -1, the chunk just built is faded out and built again in the theme that
  // get_Theme reports.
  if (stats && stats->GetTheme() == -1) ApplyTheme();
}

void GameRound::StartRound() {
  GameManager* gm = GameManager::Instance();
  // Must come before the tasks counted below, or the reset could wipe the new round's own start.
  if (TaskProgress* tasks = TaskProgress::Instance()) tasks->ResetRoundTasks();
  // Written directly, as SetScore would book the drop to zero as a negative gain.
  gm->Score = 0;
  StartTime = engine::Time::time();
  if (UIRoot* ui = UIRoot::Instance(); ui && ui->Hud) ui->Hud->Show();
  gm->State = Ready;
  // Rolls the chest distance before the rows are built, because placing monsters counts toward it.
  if (gm->Chests) gm->Chests->Reset();
  gm->Stage->BuildInitialStage();
  if (RowData* first = gm->Stage->PeekNextRow()) first->StartTimer();
  LocalStats* stats = LocalStats::Instance();
  const int theme = stats ? stats->get_Theme() : 0;
  // A result of 0 means that no task belongs to this theme; the character lookup below works
  // alike.
  if (const int task = TaskOfChoice(kRoundWithThemeTasks, theme)) Task(task);
  Task(TaskId::RoundStarted);
  const int character = stats ? stats->get_Character() : 0;
  if (const int task = TaskOfChoice(kRoundWithCharacterTasks, character)) Task(task);
  if (stats)
    if (AchievementReporter* r = AchievementReporter::Instance())
      r->ReportProgress(AchievementReporter::kRoundsPlayed, stats->AddRoundPlayed());
}

void GameRound::End() {
  // Whole seconds, rounded down: 59.9 counts as 59.
  const int seconds = static_cast<int>(engine::Time::time() - StartTime);
  Task(TaskId::SecondsSurvived, seconds);
  Task(TaskId::SecondsInTotal, seconds);
  TaskProgress* tasks = TaskProgress::Instance();
  // Checked after the seconds are added, so a survival task can be completed by this very round.
  if (tasks && tasks->IsCurrentTaskComplete()) {
    tasks->CompleteLevel();
    if (UIRoot* ui = UIRoot::Instance(); ui && ui->TaskComplete) ui->TaskComplete->Show();
    // The panel gets two seconds before Finish resets the stage and shows the home screen.
    StartCoroutine(FinishLater());
  } else {
    Finish();
  }
  engine::PlayerPrefs::SaveInBackground();  // the round's results reach the disk now
}

engine::IEnumerator GameRound::FinishLater() {
  co_yield engine::WaitForSeconds(2.0f);
  Finish();
}

void GameRound::Finish() {
  GameManager* gm = GameManager::Instance();
  // The draw happens only for scores above 20, and passes for values 0 to 19, about one round in
  // five.
  if (gm->Score > 20 && engine::Random::Range(0, 100) < 20) {
    if (AdManager* ads = AdManager::Instance()) ads->ShowInterstitial();
    jx::GameServiceSdk::TrackEvent(kAdCategory, kInterstitialCategory, "");
  }
  if (LocalStats* stats = LocalStats::Instance()) {
    // Theme and character are resolved before ResetStage, which builds the path and spawns the
    // character.
    stats->ResolveTheme();
    stats->ResolveCharacter();
  }
  ResetStage();
  if (UIRoot* ui = UIRoot::Instance(); ui && ui->Home) ui->Home->Show();
  gm->State = Idle;
}

// Swaps the theme while the old stage fades. The new theme is loaded first, the old stage is
// detached and set fading, and only then is the stage cleared and a chunk built in the new look.
void GameRound::ApplyTheme() {
  GameManager* gm = GameManager::Instance();
  if (!gm || !gm->Stage) return;
  LocalStats* stats = LocalStats::Instance();
  if (ThemeResources* theme = ThemeResources::Instance()) theme->LoadTheme(stats ? stats->get_Theme() : 0);
  StageBuilder* stage = gm->Stage;
  stage->DetachStage();
  for (engine::SpriteRenderer* r : stage->CollectDetachedRenderers()) {
    engine::Transform* parent = r->transform()->parent();
    if (parent)
      if (auto* anim = parent->GetComponent<engine::Animator>()) engine::Destroy(anim);
    r->sortingLayerName = kFadingLayer;
    tween::DOFade(r, 0.0f, 1.0f);
  }
  if (stage->OldStageRoot) {
    for (engine::Transform* top : stage->OldStageRoot->children()) {
      if (top->gameObject()->name() != StageBuilder::kBlockName) continue;
      for (engine::Transform* c : top->children()) {
        if (c->gameObject()->name() == kRemovedAtOnce) engine::Destroy(c->gameObject());
        else engine::Destroy(c->gameObject(), 1.2f);
      }
      // Outlasts the one-second fade, so the block is not removed while still visible.
      engine::Destroy(top->gameObject(), 1.2f);
      break;
    }
  }
  stage->Clear();
  // Side decorations kept from the path behind show the theme left behind.
  if (gm->Pool) gm->Pool->DropDecorations();
  stage->BuildNextChunk();
  if (UIRoot* ui = UIRoot::Instance()) {
    ui->ApplyThemeColour();
    if (ui->Home) ui->Home->ApplyThemeColors();
  }
}

void GameRound::RespawnCharacter() {
  if (CharacterRoster::Instance()) CharacterRoster::Instance()->Respawn();
}

void GameRound::SetUpTutorialStage() {
  GameManager* gm = GameManager::Instance();
  // Must be set before BuildInitialStage, which builds from it. It has ten entries, the count at
  // which GameManager::SetKills alerts the tutorial guide.
  gm->Stage->ScriptedTypes = {Right, Right, Right, Right, Left, Left, Left, Left, Right, Left};
  gm->Stage->BuildInitialStage();
  StartCoroutine(DecorateLater());
}

engine::IEnumerator GameRound::DecorateLater() {
  co_yield engine::WaitForSeconds(2.0f);
  // The manager is looked up again, as it or its stage may be gone after the wait.
  if (GameManager* gm = GameManager::Instance(); gm && gm->Stage) gm->Stage->BuildPieceSet();
}

// Direction is that of the tap that opened the chest; only OneSide uses it. The two general chest
// tasks at the end are counted whatever the reward.
void GameRound::ApplyChestReward(int reward, int direction) {
  GameManager* gm = GameManager::Instance();
  Player* player = CurrentPlayer();
  switch (reward) {
    case DoubleScore:
      if (player) player->StartDoubleScore();
      break;
    case ExtraHeart:
      if (player) player->SetHealth(player->get_Health() + 1);
      Task(TaskId::ExtraHeartReward);
      Task(TaskId::ExtraHeartsInTotal);
      break;
    // Qualified because inside this class plain AutoRun names the coroutine below.
    case ChestReward::AutoRun:
      StartCoroutine(AutoRun(10));
      Task(TaskId::AutoRunReward);
      Task(TaskId::AutoRunsInTotal);
      break;
    case OneSide: {
      // Only the rows that exist: near the end of a scripted stage there can be fewer than ten.
      const auto& pending = gm->Stage->PendingRows;
      const size_t n = std::min<size_t>(10, pending.size());
      for (size_t i = 0; i < n; ++i) {
        RowData* r = pending[i];
        if (!r || r->Kind != MonsterRow || !r->Monster) continue;
        Monster* m = r->Monster;
        // A special monster is beaten through its sequence, so its type and hits stay as they are.
        if (m->Type == Special) continue;
        // After a right tap, left monsters turn into right ones. A direction without a side gives
        // NoType: the monsters keep their types but still drop to one hit.
        if (const int type = MonsterTypeOfSide(direction); type != NoType && m->Type != type) m->SetType(type);
        m->Hits = 1;
        // Hits was written directly, so the monster has to be told of the change.
        m->OnHitsChanged();
        m->PlayConvertEffect();
      }
      Task(TaskId::OneSideReward);
      Task(TaskId::OneSidesInTotal);
      break;
    }
    case Shield:
      if (player) player->StartShield();
      Task(TaskId::ShieldReward);
      Task(TaskId::ShieldsInTotal);
      break;
    default:
      break;
  }
  Task(TaskId::ChestReward);
  Task(TaskId::ChestRewardsInTotal);
}

// Ten steps, each after a wait of 0.02 seconds, take at least 0.2 seconds in all.
engine::IEnumerator GameRound::AutoRun(int count) {
  co_yield engine::WaitForSeconds(0.02f);
  for (int i = 0; i < count; ++i) {
    GameManager* gm = GameManager::Instance();
    RowData* next = gm && gm->Stage ? gm->Stage->PeekNextRow() : nullptr;
    const bool special = next && next->Kind == MonsterRow && next->Monster && next->Monster->Type == Special;
    // A special monster is left to the player: the remaining steps pass without a tap, and the run
    // is not extended for them.
    if (!special) OnInput(Direction::Auto);
    if (i + 1 < count) co_yield engine::WaitForSeconds(0.02f);
  }
}

}  // namespace game
