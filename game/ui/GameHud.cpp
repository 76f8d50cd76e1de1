/*
 * Draws the state of a round and turns button taps into moves. OnShow resets the panel from the
 * saved level, the player's health and the theme; taps then pass through OnButtonClick to the
 * round, and the first one also starts play. The other methods update score, combo, hearts, hints
 * and the special monster's pattern on request. Pattern markers circulate: built ahead or on
 * demand, placed under MarkerHolder while shown, then kept idle for the next pattern. The holder's
 * children must therefore be just the pattern on show, because progress and layout go by child
 * index.
 */
#include "game/ui/GameHud.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "game/data/CharacterRoster.h"
#include "game/data/LocalStats.h"
#include "game/data/TaskProgress.h"
#include "game/data/ThemePalette.h"
#include "game/round/BossMeter.h"
#include "game/round/BossSequence.h"
#include "game/round/FollowCamera.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/round/GameState.h"
#include "game/round/ObjectPool.h"
#include "game/round/Player.h"
#include "game/round/RowData.h"
#include "game/round/StageBuilder.h"
#include "game/services/AudioManager.h"
#include "game/ui/GameLinks.h"
#include "game/ui/GameUtil.h"
#include "game/ui/UiSounds.h"
#include "Assets/JXGameCore/LocalizedText.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/ui/Image.h"
#include "platform/tween/TweenKit.h"

namespace game {

namespace {

ThemeColors RunThemeColors() {
  LocalStats* stats = LocalStats::Instance();
  const int theme = stats ? stats->get_Theme() : 0;
  const auto colors = ThemePalette::Instance() ? ThemePalette::Instance()->Colors : ThemePalette::Defaults();
  // A stored theme outside the palette falls back to theme 0 instead of indexing past the end.
  return colors[static_cast<size_t>(theme >= 0 && theme < ThemePalette::kThemes ? theme : 0)];
}

Player* CurrentPlayer() { return CharacterRoster::Instance() ? CharacterRoster::Instance()->Player.get() : nullptr; }

// Null when any link is absent: manager, stage, next row or its sequence. Callers test the result.
BossSequence* NextSequence() {
  GameManager* gm = GameManager::Instance();
  RowData* next = gm && gm->Stage ? gm->Stage->PeekNextRow() : nullptr;
  return next ? next->Sequence.get() : nullptr;
}

std::string Text(const char* key) {
  jx::LocalizedText* texts = jx::LocalizedText::Instance();
  // Without loaded texts the key itself is shown.
  return texts ? texts->Get(key) : key;
}

// The canvas point where the main camera shows a world point.
engine::Vector3 CanvasPointOf(engine::Vector3 world) {
  engine::Camera* cam = engine::Camera::main();
  // Without a camera the world point is passed through unchanged.
  if (!cam) return world;
  const engine::Vector2 p = cam->WorldToScreenPoint(world, kCanvasWidth, kCanvasHeight);
  return {p.x, p.y, 0};
}

// The tip stands this far (canvas units, about half a world unit at the special monster's zoom)
// below, then above, the meter.
constexpr float kTipOffset = 85;

// How long a score popup floats and fades before it is gone.
constexpr float kScorePopupSeconds = 3.0f;

}  // namespace

void GameHud::OnInit() {
  HideOverlays();
  GameLinks::Texts();  // read at load: the round's first kill reports to the leaderboard
}

void GameHud::HideOverlays() {
  if (ScoreText) ScoreText->text = kIdleScoreText;
  if (PausePopup) PausePopup->Hide();
  if (Meter) Meter->Hide();
  ClearSequenceMarkers();
}

void GameHud::OnShow() {
  if (Panel) Panel->SetActive(true);
  if (PausePopup) PausePopup->Hide();
  if (Meter) Meter->Hide();
  // During a round the camera looks ahead of the player, up the path.
  if (GameManager* gm = GameManager::Instance(); gm && gm->Camera) {
    gm->Camera->OffsetX = 1.15f;
    gm->Camera->OffsetY = 1.15f;
  }
  if (ComboPopup) ComboPopup->gameObject()->SetActive(false);
  if (ScoreText) {
    ScoreText->transform()->SetLocalScale({0, 0, 0});
    tween::DOScale(ScoreText->transform(), {1, 1, 1}, 0.35f).SetEase(tween::Ease::OutBack);
  }
  const engine::Color text = RunThemeColors().Text;
  // The casts give the list a single pointer type, and absent graphics are skipped in the loop.
  for (engine::ui::Graphic* g : {static_cast<engine::ui::Graphic*>(ScoreText.get()), TintB.get(),
                                 static_cast<engine::ui::Graphic*>(ComboText.get()), TintA.get()})
    if (g) g->color = text;
  LocalStats* stats = LocalStats::Instance();
  const int level = stats ? stats->GetCurrentLevel() : 1;
  // Past the last level there is no row in the task table, so the task display is switched off
  // instead.
  if (level > TaskProgress::kLevelCount) {
    if (TaskInfo) TaskInfo->SetActive(false);
  } else if (StartPanel) {
    engine::Transform* panel = StartPanel->transform();
    panel->SetLocalScale({0, 0, 0});
    // Stops the shrink that OnFirstInput may have left running, which would fight the new growth.
    tween::Kill(panel);
    tween::DOScale(panel, {1, 1, 1}, 0.35f).SetEase(tween::Ease::OutBack);
    // Levels count from 1 and rows from 0: level 3 reads row 2. The max keeps a stored level of 0
    // or less on the first row.
    const TaskProgress::TaskRow& row = TaskProgress::TaskTable()[static_cast<size_t>(std::max(level, 1) - 1)];
    if (LevelText)
      LevelText->text = Text(kLevelKey) + kLevelSeparator + std::to_string(level) + kFractionSeparator +
                        std::to_string(TaskProgress::kLevelCount);
    if (ProgressText)
      ProgressText->text = std::to_string(stats ? stats->GetTaskCounter() : 0) + kFractionSeparator + std::to_string(row[1]);
    if (TaskText) TaskText->text = GameUtil::FormatTaskText(row[0], row[1]);
  }
  Player* player = CurrentPlayer();
  const int health = player ? player->get_Health() : 0;
  // Health 3 switches on hearts 0, 1 and 2 and hides the rest. No player counts as health 0.
  for (size_t i = 0; i < Hearts.size(); ++i) {
    engine::Animator* heart = Hearts[i];
    if (!heart) continue;
    const bool on = static_cast<int>(i) < health;
    heart->gameObject()->SetActive(on);
    // A heart that comes back starts full, as an animator does when its object wakes.
    if (on) {
      heart->SetBool(kHeartFull, true);
      heart->SetBool(kHeartLost, false);
    }
  }
  ShowMonsterHints();
  HideSpecialTip();
}

void GameHud::OnHide() {
  if (Panel) Panel->SetActive(false);
}

void GameHud::OnButtonClick(engine::GameObject* button) {
  // Built once, on the first click. A name not in the map is logged and does nothing else.
  static const std::unordered_map<std::string, int> kActions = {{kLeftButton, 0}, {kRightButton, 1}, {kPauseButton, 2}};
  auto it = kActions.find(button->name());
  if (it == kActions.end()) {
    LogUnknownButton(button->name());
    return;
  }
  switch (it->second) {
    case 0: OnLeft(); break;
    case 1: OnRight(); break;
    default:
      PlayUiSound(kClickSound);
      if (PausePopup) PausePopup->Show();
      if (GameManager* gm = GameManager::Instance()) gm->State = Paused;
      break;
  }
}

void GameHud::OnLeft() {
  if (Locked) return;
  // The round gets the move before OnFirstInput changes the state, so on the first tap OnInput
  // still runs in Ready. Locked drops both steps.
  if (GameManager* gm = GameManager::Instance(); gm && gm->Round) gm->Round->OnInput(Direction::Left);
  OnFirstInput();
}

void GameHud::OnRight() {
  if (Locked) return;
  if (GameManager* gm = GameManager::Instance(); gm && gm->Round) gm->Round->OnInput(Direction::Right);
  OnFirstInput();
}

void GameHud::OnFirstInput() {
  GameManager* gm = GameManager::Instance();
  // Only the tap made in Ready starts the round; on later ones this returns here, so the music
  // state and the panel are left alone.
  if (!gm || gm->State != Ready) return;
  if (StartPanel) {
    // A tap while the panel still scales in would leave it standing once its own tween ends.
    tween::Kill(StartPanel->transform());
    tween::DOScale(StartPanel->transform(), {0, 0, 0}, 0.1f).SetEase(tween::Ease::InBack);
  }
  if (AudioManager* audio = AudioManager::Instance) audio->SetMusicState(MusicState::InGame);
  gm->State = Playing;
}

void GameHud::UpdateScore() {
  if (GameManager* gm = GameManager::Instance(); gm && ScoreText) ScoreText->text = std::to_string(gm->Score);
}

void GameHud::ShowCombo() {
  GameManager* gm = GameManager::Instance();
  if (!ComboPopup || !gm) return;
  ComboPopup->gameObject()->SetActive(true);
  if (ComboText) {
    ComboText->text = std::to_string(gm->Combo);
    engine::Transform* t = ComboText->transform();
    // A punch swings around the scale it starts from and ends there, so one cut short must not
    // leave its scale to the next.
    t->SetLocalScale({1, 1, 1});
    tween::Kill(t);
    tween::DOPunchScale(t, {0.5f, 0.5f, 0.5f}, 0.1f, 10, 1);
  }
  // Each new step restarts the wait, so the popup stays while the combo keeps rising.
  ComboPopup->SetLocalScale({1, 1, 1});
  tween::Kill(ComboPopup.get());
  engine::Ref<GameHud> self(this);
  // With no further combo step the popup is gone after 1.55 seconds: 1.5 of waiting and 0.05 of
  // shrinking. The object is then switched off, and ShowCombo must activate it and restore its
  // scale. The Ref covers a HUD destroyed during the wait.
  tween::DOScale(ComboPopup, {0, 0, 0}, 0.05f).SetDelay(1.5f).OnComplete([self] {
    if (self) self->HideCombo();
  });
}

void GameHud::HideCombo() {
  if (ComboPopup) ComboPopup->gameObject()->SetActive(false);
}

void GameHud::ShowScorePopup(int amount) {
  if (!ScorePopupPrefab) return;
  // Through the round's pool, which hides a popup for the next where a fresh one was destroyed.
  engine::GameObject* popup = ObjectPool::Effect(*ScorePopupPrefab, engine::Vector3{}, engine::Quaternion{},
                                                 kScorePopupSeconds);
  if (!popup) return;
  popup->transform()->SetParent(Panel ? Panel->transform() : transform(), true);
  // Set on each showing, because a reused popup may carry a scale from its last animation and the
  // change of parent may alter it.
  popup->transform()->SetLocalScale({1, 1, 1});
  auto* text = popup->GetComponent<engine::ui::Text>();
  const ThemeColors colors = RunThemeColors();
  if (text) {
    text->text = std::to_string(amount);
    // Amounts of 3 and more take the accent colour. Writing the whole colour also replaces the
    // alpha that the last fade left on a reused popup.
    text->color = amount > 2 ? colors.Accent : colors.Text;
  }
  Player* player = CurrentPlayer();
  const engine::Vector3 at = player ? player->transform()->position() : engine::Vector3{};
  // The popup floats over the player: world points, drawn where the camera shows them.
  popup->transform()->SetPosition(CanvasPointOf({at.x, at.y + 1, at.z}));
  // Draws of 50 to 99 go left, 0 to 49 right.
  const int side = engine::Random::Range(0, 100) > 49 ? -1 : 1;
  const int spread = engine::Random::Range(0, 200);
  // The spread is in hundredths of a world unit: 150 with side -1 ends 1.5 units to the left. The
  // rise is fixed, from 1 to 3.65 units above the player.
  const engine::Vector3 target = CanvasPointOf(
      {at.x + static_cast<float>(side) * static_cast<float>(spread) * 0.01f, at.y + 3.65f, at.z});
  // Append starts the punch and each Join runs alongside it: the punch ends at 0.35 s, the fade
  // runs from 0.65 to 0.9 s and the move ends at 1 s, well inside the popup's 3 seconds.
  auto seq = tween::Sequence();
  seq.Append(tween::DOPunchScale(popup->transform(), {0.5f, 0.5f, 0.5f}, 0.35f, 10, 1));
  seq.Join(tween::DOMove(popup->transform(), target, 1.0f));
  if (text) seq.Join(tween::DOFade(text, 0.0f, 0.25f).SetDelay(0.65f));
}

void GameHud::ShowHints(const HintSet& set) {
  // Everything under the holders goes off before the set goes on, so hints of the previous set
  // cannot linger. The order matters, as one object may belong to both.
  for (const auto& holder : HintHolders)
    if (holder)
      for (engine::Transform* c : holder->children()) c->gameObject()->SetActive(false);
  for (const auto& o : set.list)
    if (o) o->SetActive(true);
  for (const auto& o : set.array)
    if (o) o->SetActive(true);
}

void GameHud::UpdateHearts(int index, bool gaining) {
  if (index > 4 || index < 0) return;
  // The index names different hearts in the two directions: a gain with 3 fills Hearts[2], and a
  // loss with 2 empties that same heart. A gain with 0 has no heart to fill.
  if (gaining) {
    if (index < 1 || static_cast<size_t>(index - 1) >= Hearts.size() || !Hearts[static_cast<size_t>(index - 1)]) return;
    engine::Animator* heart = Hearts[static_cast<size_t>(index - 1)];
    heart->gameObject()->SetActive(true);
    heart->SetBool(kHeartFull, true);
    heart->SetBool(kHeartLost, false);
  } else {
    if (static_cast<size_t>(index) >= Hearts.size() || !Hearts[static_cast<size_t>(index)]) return;
    engine::Animator* heart = Hearts[static_cast<size_t>(index)];
    // A lost heart stays active, so the animator can show it as lost; only OnShow hides hearts.
    heart->SetBool(kHeartFull, false);
    heart->SetBool(kHeartLost, true);
  }
}

void GameHud::ShowSequenceMarkers(const std::vector<bool>& pattern) {
  // Old markers must leave first: the layout below counts all children of the holder.
  ClearSequenceMarkers();
  if (!MarkerHolder) return;
  for (bool right : pattern) {
    // Kind 0 is left and kind 1 right, in the prefab array as in the idle and spare lists.
    const size_t kind = right ? 1 : 0;
    const engine::Prefab* prefab = MarkerPrefabs[kind];
    if (!prefab) continue;
    engine::GameObject* marker = TakeIdleMarker(kind);
    if (marker) {
      // As a fresh build would be: the ids it would take, placed under the holder, nothing done.
      engine::Object::ReserveInstanceIds(markerIds_[kind]);
      engine::Transform* t = marker->transform();
      t->SetLocalPosition({0, 0, 0});
      t->SetLocalRotation(engine::Quaternion::identity());
      t->SetLocalScale({1, 1, 1});
      // Passing false keeps the local position, rotation and scale just set.
      t->SetParent(MarkerHolder, false);
      marker->SetActive(true);
      if (auto* anim = marker->GetComponent<engine::Animator>()) {
        // Only what was set: a missing boolean reads false already.
        if (anim->GetBool(kMarkerDone)) anim->SetBool(kMarkerDone, false);
        if (anim->GetBool(kMarkerWaiting)) anim->SetBool(kMarkerWaiting, false);
      }
      if (auto* image = marker->GetComponent<engine::ui::Image>()) image->color.a = 1;
    } else {
      marker = engine::Instantiate(*prefab, MarkerHolder);
      if (!marker) continue;
      // Remembered per kind, so that a later reuse can reserve as many ids as this build took.
      markerIds_[kind] = ObjectPool::IdsOf(*marker);
    }
    // The kind is stored with the marker because ClearSequenceMarkers needs it to pick the right
    // idle list.
    shownMarkers_.push_back({marker, kind});
    marker->transform()->SetLocalScale({1, 1, 1});
  }
  // A row of markers centred on the holder.
  const int n = MarkerHolder->childCount();
  // Three markers stand at -76, 0 and 76; four at -114, -38, 38 and 114.
  const float step = 76, first = -step * static_cast<float>(n - 1) / 2;
  for (int i = 0; i < n; ++i) MarkerHolder->GetChild(i)->SetLocalPosition({first + step * static_cast<float>(i), 0, 0});
}

void GameHud::MarkSequenceProgress(int n) {
  // n counts steps from 1, so step n is child n - 1; 0 or a number beyond the pattern is ignored.
  if (!MarkerHolder || n < 1 || n > MarkerHolder->childCount()) return;
  if (auto* anim = MarkerHolder->GetChild(n - 1)->GetComponent<engine::Animator>()) {
    anim->SetBool(kMarkerDone, true);
    anim->SetBool(kMarkerWaiting, false);
  }
}

void GameHud::ResetSequenceMarkers() {
  if (!MarkerHolder) return;
  // Rewinds the row in place: the markers, their order and their positions stay as they are.
  for (engine::Transform* c : MarkerHolder->children())
    if (auto* anim = c->GetComponent<engine::Animator>()) {
      anim->SetBool(kMarkerWaiting, true);
      anim->SetBool(kMarkerDone, false);
    }
}

void GameHud::ClearSequenceMarkers() {
  if (!MarkerHolder) return;
  // Off the holder at once, so that the holder's children are always the pattern on show; kept
  // switched off for the next pattern.
  while (MarkerHolder->childCount() > 0) {
    // Detaching shortens the child list, so the loop takes child 0 until none is left; a rising
    // index would skip every other one.
    engine::Transform* c = MarkerHolder->GetChild(0);
    c->SetParent(nullptr);
    c->gameObject()->SetActive(false);
    auto shown = std::find_if(shownMarkers_.begin(), shownMarkers_.end(),
                              [c](const ShownMarker& m) { return m.marker.get() == c->gameObject(); });
    // Only markers placed by ShowSequenceMarkers have a record and a kind; any other child of the
    // holder is destroyed.
    if (shown != shownMarkers_.end())
      idleMarkers_[shown->kind].push_back(c->gameObject());
    else
      engine::Destroy(c->gameObject());
  }
  shownMarkers_.clear();
}

// Previously shown markers are used before spares. The marker leaves its list here, and null tells
// the caller to build one.
engine::GameObject* GameHud::TakeIdleMarker(size_t kind) {
  // Markers destroyed while idle (a scene load) are skipped; where none has been shown before,
  // one built ahead stands in for the fresh build.
  for (auto* list : {&idleMarkers_[kind], &spareMarkers_[kind]})
    while (!list->empty()) {
      engine::GameObject* marker = list->back().get();
      list->pop_back();
      if (marker) return marker;
    }
  return nullptr;
}

const std::string& GameHud::TipText(const char* key) {
  const jx::LocalizedText* texts = jx::LocalizedText::Instance();
  static const std::string kNone;
  const std::string& language = texts ? texts->get_LoadedLanguage() : kNone;
  // The pair of texts is read again when the text object or its language changes. The read flag
  // forces the first fill, when the other two could already match.
  if (!tipTexts_.read || tipTexts_.source != texts || tipTexts_.language != language) {
    tipTexts_.read = true;
    tipTexts_.source = texts;
    tipTexts_.language = language;
    tipTexts_.first = Text(kFirstTipKey);
    tipTexts_.second = Text(kSecondTipKey);
  }
  // string_view compares the characters; comparing two const char* would compare addresses. A key
  // other than the second gets the first tip.
  return std::string_view(key) == kSecondTipKey ? tipTexts_.second : tipTexts_.first;
}

void GameHud::PrebuildMarkers() {
  // Room for the longer tip lets SpecialTipSteps swap the texts without the string growing in the
  // middle of a round.
  if (SpecialTip) SpecialTip->text.reserve(std::max(TipText(kFirstTipKey).size(), TipText(kSecondTipKey).size()));
  // Score popups show on the panel: room for as many at once as a burst of kills shows.
  constexpr size_t kMostPopups = 48;
  if (Panel && !panelRoomTaken_) {
    // The reserve is added to the current child count, so without this flag repeated calls would
    // ask for ever more room.
    panelRoomTaken_ = true;
    Panel->transform()->ReserveChildren(static_cast<size_t>(Panel->transform()->childCount()) + kMostPopups);
  }
  // The flag is set only once a holder exists, so a call made before that does not use up the
  // prebuild.
  if (markersPrebuilt_ || !MarkerHolder) return;
  markersPrebuilt_ = true;
  // Lives to the end of the method and so spans each Instantiate below; ShowSequenceMarkers
  // reserves the ids when it puts a marker to use.
  engine::Object::AsideIds aside;
  for (size_t kind = 0; kind < 2; ++kind) {
    const engine::Prefab* prefab = MarkerPrefabs[kind];
    if (!prefab) continue;
    idleMarkers_[kind].reserve(kMostMarkers);
    spareMarkers_[kind].reserve(kMostMarkers);
    // Under the holder, as fresh ones are built: the holder keeps the room for a whole pattern.
    for (size_t i = 0; i < kMostMarkers; ++i) {
      engine::GameObject* marker = engine::Instantiate(*prefab, MarkerHolder);
      if (!marker) break;
      markerIds_[kind] = ObjectPool::IdsOf(*marker);
      spareMarkers_[kind].push_back(marker);
    }
  }
  // Twice the per-kind number, one share for each kind.
  shownMarkers_.reserve(2 * kMostMarkers);
  // Detached only after both kinds are built, as the holder must reach its full child count to
  // gain the room. They cannot stay there, since its children count as the pattern on show.
  for (auto& spares : spareMarkers_)
    for (const auto& ref : spares) {
      ref->transform()->SetParent(nullptr, false);
      ref->SetActive(false);
    }
}

void GameHud::ShowSpecialTip() {
  // The holders themselves are switched off, not the hints in them, so the set chosen by ShowHints
  // is intact when the holders come back.
  for (const auto& holder : HintHolders)
    if (holder) holder->gameObject()->SetActive(false);
  StartCoroutine(SpecialTipSteps());
}

// The steps run over three seconds. After one second the first tip appears below the meter and the
// next row's sequence is set waiting; two seconds later the hints return, a new pattern starts and
// the second tip stands above the meter.
engine::IEnumerator GameHud::SpecialTipSteps() {
  co_yield engine::WaitForSeconds(1.0f);
  if (SpecialTip) SpecialTip->gameObject()->SetActive(true);
  if (BossSequence* seq = NextSequence()) seq->Waiting = true;
  const engine::Vector3 meter = Meter ? Meter->transform()->position() : engine::Vector3{};
  if (SpecialTip) {
    // With the meter at y 500 the first tip stands at 415 and the second at 585.
    SpecialTip->transform()->SetPosition({meter.x, meter.y - kTipOffset, meter.z});
    tween::DOFade(SpecialTip, 0.0f, 0.1f);
    tween::DOFade(SpecialTip, 1.0f, 1.0f);
    SpecialTip->text = TipText(kFirstTipKey);
  }
  co_yield engine::WaitForSeconds(2.0f);
  for (const auto& holder : HintHolders)
    if (holder) holder->gameObject()->SetActive(true);
  // Looked up afresh instead of kept across the wait, since the next row may have changed or gone
  // in those two seconds.
  if (BossSequence* seq = NextSequence()) seq->NewPattern();
  if (SpecialTip) {
    SpecialTip->transform()->SetPosition({meter.x, meter.y + kTipOffset, meter.z});
    SpecialTip->text = TipText(kSecondTipKey);
  }
}

void GameHud::HideSpecialTip() {
  if (SpecialTip) SpecialTip->gameObject()->SetActive(false);
}

}  // namespace game
