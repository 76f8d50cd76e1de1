/*
 * Runs the menu between rounds. OnShow undoes the fade of the last hide, then fills in the scores,
 * the level's task and the badges and starts the theme tints. Clicks reach OnButtonClick by object
 * name and start a round, open a page or a service, or lead to a video or a social task. A
 * finished video completes the level in HandleAdResult at once, a social task in
 * CompleteLevelLater after a second. OnHide switches the buttons off first, and HideLater reads
 * that flag to learn whether the menu was shown again in the meantime.
 */
#include "game/ui/HomeScreen.h"

#include <string>
#include <unordered_map>

#include "Assets/JXGameCore/GameCenterService.h"
#include "Assets/JXGameCore/GameServiceSdk.h"
#include "Assets/JXGameCore/LocalizedText.h"
#include "Assets/JXGameCore/PlatformProxy.h"
#include "game/data/CharacterRoster.h"
#include "game/data/LocalStats.h"
#include "game/data/TaskProgress.h"
#include "game/data/ThemeCatalog.h"
#include "game/data/ThemePalette.h"
#include "game/round/FollowCamera.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/services/AchievementReporter.h"
#include "game/services/AdManager.h"
#include "game/services/AudioManager.h"
#include "game/ui/GameHud.h"
#include "game/ui/GameLinks.h"
#include "game/ui/GameUtil.h"
#include "game/ui/NumberRoller.h"
#include "game/ui/TaskCompletePanel.h"
#include "game/ui/ShareImageExport.h"
#include "game/ui/UIRoot.h"
#include "game/ui/UiSounds.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/tween/TweenKit.h"

namespace game {

namespace {

// Without a LocalizedText instance the key itself is returned, so a label still gets some text.
std::string Text(const char* key) {
  jx::LocalizedText* texts = jx::LocalizedText::Instance();
  return texts ? texts->Get(key) : key;
}

// A stored theme outside the palette counts as theme 0, because the number is used directly as an
// index.
ThemeColors RunThemeColors() {
  LocalStats* stats = LocalStats::Instance();
  int theme = stats ? stats->get_Theme() : 0;
  if (theme < 0 || theme >= ThemePalette::kThemes) theme = 0;
  const auto colors = ThemePalette::Instance() ? ThemePalette::Instance()->Colors : ThemePalette::Defaults();
  return colors[static_cast<size_t>(theme)];
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void SetButtonsInteractable(engine::GameObject* root, bool on) {
  if (!root) return;
  for (auto* b : root->GetComponentsInChildren<engine::ui::Button>(true)) b->interactable = on;
}

}  // namespace

// Just these two values count as Chinese; any other language gets the general store page and the
// plain text share in OnSocialTask.
bool HomeScreen::IsChineseSystem() {
  const int lang = jx::PlatformProxy::GetSystemLanguage();
  return lang == static_cast<int>(engine::SystemLanguage::Chinese) ||
         lang == static_cast<int>(engine::SystemLanguage::ChineseSimplified);
}

void HomeScreen::OnInit() {
  for (jx::UIPanel* page : {CharacterPage.get(), ThemePage.get(), SettingsPopup.get()})
    if (page) page->Hide();
}

void HomeScreen::OnShow() {
  if (Panel) {
    Panel->SetActive(true);
    SetButtonsInteractable(Panel, true);
  }
  // Undoes the fade started by OnHide. The tween is killed before the alpha is put back, or it
  // would go on pulling the graphic towards 0. Emptying the list afterwards lets the next OnHide
  // record afresh.
  for (const Faded& f : faded_) {
    if (!f.graphic) continue;
    tween::Kill(f.graphic.get());
    f.graphic->color.a = f.alpha;
    f.graphic->raycastTarget = f.raycast;
  }
  faded_.clear();
  if (AudioManager* audio = AudioManager::Instance) audio->SetMusicState(MusicState::Menu);
  if (UIRoot* ui = UIRoot::Instance(); ui && ui->Hud) ui->Hud->Hide();
  Refresh();
  LocalStats* stats = LocalStats::Instance();
  if (BestText) BestText->text = Text(kBestKey) + kLabelSeparator + std::to_string(stats ? stats->GetBestScore() : 0);
  GameManager* gm = GameManager::Instance();
  // The roller ignores a target equal to the number it already shows, so coming back with the same
  // score starts no new count.
  if (LastScoreRoller) LastScoreRoller->SetTarget(gm ? gm->Score : 0, {0.5f, 0.5f, 0.5f}, 0.75f);
  // The menu shows the player beside the title.
  if (gm && gm->Camera) {
    gm->Camera->OffsetX = 1.85f;
    gm->Camera->OffsetY = 0.25f;
  }
  // Has to follow the loop over faded_: its kills act on whole graphics and would end these colour
  // tweens too.
  ApplyThemeColors();
}

void HomeScreen::ApplyThemeColors() {
  const ThemeColors c = RunThemeColors();
  if (BestText) tween::DOColor(BestText.get(), c.Accent, 1.0f);
  if (LastScoreText) tween::DOColor(LastScoreText.get(), c.Text, 1.0f);
  if (ThirdThemed) tween::DOColor(ThirdThemed.get(), c.Accent, 1.0f);
}

void HomeScreen::Refresh() {
  LocalStats* stats = LocalStats::Instance();
  const int level = stats ? stats->GetCurrentLevel() : 1;
  const int rows = TaskProgress::kLevelCount;
  // Levels count from 1, so a level equal to the row count still has a task and only a higher one
  // means that all are done. The return also skips the badge counts and the achievement report
  // below.
  if (level > rows) {
    SetActive(AllDone, true);
    for (engine::ui::Text* t : {LevelText.get(), ProgressText.get(), TaskText.get()})
      if (t) t->gameObject()->SetActive(false);
    SetActive(TaskPicture, false);
    SetActive(RewardedVideoButton, false);
    SetActive(CharacterBadge, false);
    SetActive(ThemeBadge, false);
    return;
  }
  SetActive(AllDone, false);
  // Level 3 reads row 2; a level below 1 is raised to 1 and reads row 0. In a row, entry 0 is the
  // task's id and entry 1 the count it asks for.
  const TaskProgress::TaskRow& row = TaskProgress::TaskTable()[static_cast<size_t>(std::max(level, 1) - 1)];
  const std::string of = GameHud::kFractionSeparator;
  if (LevelText) LevelText->text = Text(kLevelKey) + kLabelSeparator + std::to_string(level) + of + std::to_string(rows);
  if (ProgressText) ProgressText->text = std::to_string(stats ? stats->GetTaskCounter() : 0) + of + std::to_string(row[1]);
  if (TaskText) TaskText->text = GameUtil::FormatTaskText(row[0], row[1]);
  // The social tasks have a sign of their own, which is also their button.
  const char* sign = row[0] == kRateTask ? "\u2605" : row[0] == kShareTask ? "\u21AA" : row[0] == kPromotedAppTask ? "\u2197" : nullptr;
  SetActive(TaskPicture, sign != nullptr);
  if (sign && TaskPictureSign) TaskPictureSign->text = sign;
  const int characters = CharacterRoster::Instance() ? CharacterRoster::Instance()->CountUnlocked() : 1;
  // With 5 characters unlocked and 3 seen the badge shows 2; zero or a negative difference hides
  // it.
  const int newCharacters = characters - (stats ? stats->GetSeenCharacters() : 0);
  if (newCharacters < 1) {
    SetActive(CharacterBadge, false);
  } else {
    SetActive(CharacterBadge, true);
    if (CharacterBadgeCount) CharacterBadgeCount->text = std::to_string(newCharacters);
    // Reported only while there are unseen characters, and with the total unlocked, not the number
    // on the badge.
    if (AchievementReporter* r = AchievementReporter::Instance())
      r->ReportProgress(AchievementReporter::kCharactersUnlocked, characters);
  }
  const int themes = ThemeCatalog::Instance() ? ThemeCatalog::Instance()->CountUnlocked() : 1;
  const int newThemes = themes - (stats ? stats->GetSeenThemes() : 0);
  SetActive(ThemeBadge, newThemes >= 1);
  if (newThemes >= 1 && ThemeBadgeCount) ThemeBadgeCount->text = std::to_string(newThemes);
  AdManager* ads = AdManager::Instance();
  // Decided at each Refresh and not watched in between: an ad that becomes ready later brings the
  // button up with the next Refresh.
  SetActive(RewardedVideoButton, ads && ads->IsUnityAdReady());
}

void HomeScreen::OnButtonClick(engine::GameObject* button) {
  PlayUiSound(kClickSound);
  // Maps each name to its position in kButtons, and the cases below are those positions.
  // Reordering kButtons without the cases would give the buttons each other's actions. The ninth
  // name, position 8, falls to the default case, the social task.
  static const std::unordered_map<std::string, int> kActions = [] {
    std::unordered_map<std::string, int> m;
    for (int i = 0; i < 9; ++i) m[kButtons[i]] = i;
    return m;
  }();
  auto it = kActions.find(button->name());
  if (it == kActions.end()) {
    LogUnknownButton(button->name());
    return;
  }
  LocalStats* stats = LocalStats::Instance();
  switch (it->second) {
    case 0: OnPlay(); break;
    case 1:
      SetActive(CharacterBadge, false);
      if (CharacterPage) CharacterPage->Show();
      break;
    case 2:
      SetActive(ThemeBadge, false);
      if (ThemePage) ThemePage->Show();
      break;
    case 3:
      jx::GameCenterService::ShowLeaderboard();
      break;
    case 4:
      jx::GameCenterService::ShowAchievements();
      break;
    case 5: engine::Application::OpenURL(GameLinks::Get(GameLinks::kWebLink)); break;
    case 6:
      if (SettingsPopup) SettingsPopup->Show();
      break;
    case 7:
      // While the intro is pending the popup comes first and starts the video itself; its watch
      // button clears the flag, after which this button plays the video directly.
      if (stats && stats->GetRewardedIntroPending()) {
        if (RewardedVideoPopup) RewardedVideoPopup->Show();
        break;
      }
      // The sound setting is the video's mute: off now, on again with its result.
      if (stats) stats->SetSoundOn(false);
      if (AdManager* ads = AdManager::Instance()) {
        // The result arrives later, perhaps when this screen is gone, so the callback holds a Ref
        // and tests it before use.
        engine::Ref<HomeScreen> self(this);
        ads->ShowUnityAd({[self](ads::ShowResult r) {
          if (self) self->OnAdResult(r);
        }});
      }
      jx::GameServiceSdk::TrackEvent(kAdCategory, kRewardedWord, "");
      break;
    default: OnSocialTask(); break;
  }
}

void HomeScreen::OnPlay() {
  GameManager* gm = GameManager::Instance();
  // The panel stays active for a second after Hide and Update still reads the keys in that time,
  // so a press during a running round has to end here, before StartRound.
  if (!gm || !gm->Round || gm->State == Playing) return;
  gm->Round->StartRound();
  PlayUiSound(kStartSound);
  if (AudioManager* audio = AudioManager::Instance) {
    audio->SetMusicState(MusicState::Hold);
    tween::DOFade(audio->MusicSource, 0, 0.5f);
  }
  Hide();
}

void HomeScreen::OnSocialTask() {
  // The picture is the task's button as well, so hiding it first keeps a second press from
  // counting the task again.
  SetActive(TaskPicture, false);
  LocalStats* stats = LocalStats::Instance();
  const int level = stats ? stats->GetCurrentLevel() : 1;
  if (level > TaskProgress::kLevelCount) return;
  const int task = TaskProgress::TaskTable()[static_cast<size_t>(std::max(level, 1) - 1)][0];
  const bool chinese = IsChineseSystem();
  if (task == kRateTask) {
    engine::Application::OpenURL(GameLinks::Get(chinese ? GameLinks::kChineseStorePage : GameLinks::kStorePage));
  } else if (task == kShareTask) {
    if (chinese) ShareImageExport::ShareImage();
    else jx::PlatformProxy::Share(kShareText, "", GameLinks::Get(GameLinks::kStorePage));
  } else if (task == kPromotedAppTask) {
    jx::PlatformProxy::OpenApp(GameLinks::Get(GameLinks::kPromotedApp), false);
  }
  TaskProgress* tasks = TaskProgress::Instance();
  // The task counts as soon as the link, share or app call has been made; no result of it is
  // awaited.
  if (tasks && (task == kRateTask || task == kShareTask || task == kPromotedAppTask)) tasks->Add(task, 1);
  if (tasks && tasks->IsCurrentTaskComplete()) StartCoroutine(CompleteLevelLater());
}

// The level is completed only after the wait, and before the panel is shown.
engine::IEnumerator HomeScreen::CompleteLevelLater() {
  co_yield engine::WaitForSeconds(1.0f);
  TaskProgress::CompleteLevel();
  if (UIRoot* ui = UIRoot::Instance(); ui && ui->TaskComplete) ui->TaskComplete->Show();
}

// RewardedVideoPopup calls this too, without a HomeScreen at hand, so the menu is reached through
// UIRoot. The sound comes back on with every result, while only Finished completes the level.
void HomeScreen::HandleAdResult(ads::ShowResult result) {
  if (LocalStats* stats = LocalStats::Instance()) stats->SetSoundOn(true);
  if (result != ads::ShowResult::Finished) return;
  TaskProgress::CompleteLevel();
  UIRoot* ui = UIRoot::Instance();
  if (ui && ui->Home) ui->Home->Refresh();
  if (ui && ui->TaskComplete) ui->TaskComplete->Show();
}

void HomeScreen::OnAdResult(ads::ShowResult result) { HandleAdResult(result); }

void HomeScreen::OnHide() {
  // Gone for clicks at once; the panel goes with its hide animation a second later.
  SetButtonsInteractable(Panel, false);
  if (!Panel || !Panel->activeInHierarchy()) return;
  // A hide that comes while the list is still filled keeps the first record. Recording again in
  // mid-fade would store, say, 0.3 for a graphic whose own alpha is 0.8, and OnShow would restore
  // the 0.3.
  if (faded_.empty())
    for (auto* g : Panel->GetComponentsInChildren<engine::ui::Graphic>(true)) {
      faded_.push_back({g, g->color.a, g->raycastTarget});
      // GameUtil::IsPointerOverUI skips graphics without this flag, so the fading menu stops
      // blocking touches at once.
      g->raycastTarget = false;
      tween::DOFade(g, 0.0f, 0.25f);
    }
  StartCoroutine(HideLater());
}

engine::IEnumerator HomeScreen::HideLater() {
  co_yield engine::WaitForSeconds(1.0f);
  // One button speaks for all, as SetButtonsInteractable sets them together. If it is
  // interactable, OnShow ran during the wait and the panel must stay; a panel without buttons is
  // switched off regardless.
  auto* any = Panel ? Panel->GetComponentInChildren<engine::ui::Button>(true) : nullptr;
  if (Panel && (!any || !any->interactable)) {
    Panel->SetActive(false);
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetTrigger(kHideTrigger);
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
