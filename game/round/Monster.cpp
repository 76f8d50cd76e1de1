#include "game/round/Monster.h"

#include <algorithm>
#include <span>
#include <vector>

#include "game/services/AchievementReporter.h"
#include "game/services/AudioManager.h"
#include "game/round/BossMeter.h"
#include "game/round/BossSequence.h"
#include "game/data/CharacterRoster.h"
#include "game/ui/GameHud.h"
#include "game/round/GameManager.h"
#include "game/round/GameState.h"
#include "game/data/LocalStats.h"
#include "game/round/ObjectPool.h"
#include "game/round/Player.h"
#include "game/data/TaskProgress.h"
#include "game/data/TaskIds.h"
#include "game/data/ThemeResources.h"
#include "game/content/LookAnimation.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/tween/TweenKit.h"

namespace game {

namespace {

void CollectRenderers(engine::Transform* t, std::vector<engine::SpriteRenderer*>& out) {
  for (engine::Transform* child : t->children()) {
    if (child->childCount() == 0) {
      if (auto* r = child->GetComponent<engine::SpriteRenderer>()) out.push_back(r);
    } else {
      CollectRenderers(child, out);
      if (auto* r = child->GetComponent<engine::SpriteRenderer>()) out.push_back(r);
    }
  }
}

// Effects stand at a fixed angle so that they read the same on every row.
engine::GameObject* SpawnEffect(const engine::Prefab* prefab, engine::Vector3 at, engine::Vector3 euler) {
  if (!prefab) return nullptr;
  engine::GameObject* fx = ObjectPool::Effect(*prefab, at, engine::Quaternion::Euler(euler), 1.5f);
  if (fx) fx->transform()->SetLocalScale({1, 1, 1});
  return fx;
}

void ReportTask(int id) {
  if (auto* tasks = TaskProgress::Instance()) tasks->Add(id, 1);
}

}  // namespace

void Monster::SetType(int type) { SetType(type, nullptr, 0); }

bool Monster::SetType(int type, ThemeResources* const* known, int hitsAhead) {
  if (Type == Special) return false;
  Type = type;
  engine::Transform* const visual = Visual;
  if (!visual) return false;
  visual->SetLocalScale({1, 1, 1});
  ThemeResources* theme = known ? *known : ThemeResources::Instance();
  const engine::Prefab* prefab = nullptr;
  if (theme) {
    if (type == Right) prefab = theme->RightMonsterLook;
    else if (type == Left) prefab = theme->LeftMonsterLook;
    else if (type == Special) prefab = theme->SpecialMonsterLook;
  }
  Anim = nullptr;
  const int shown = !prefab ? -1 : type == Right ? 0 : type == Left ? 1 : 2;
  HideLooks(shown);
  shown_ = -1;
  if (type == Special) {
    // Nothing of an ordinary look stays with a special; its own look may be kept from before.
    engine::Transform* keep = prefab ? Looks[2].root.get() : nullptr;
    for (engine::Transform* child : Visual->children())
      if (child != keep) engine::Destroy(child->gameObject());
    for (Look& l : Looks)
      if (l.root.get() != keep) l = Look{};
  }
  bool markerSet = false;
  if (shown >= 0) {
    markerSet = ShowLook(Looks[shown], *prefab, theme->Generation, hitsAhead);
    shown_ = shown;
  }
  visual->SetLocalScale({static_cast<float>(Facing), 1, 1});
  return markerSet;
}

void Monster::SetTypeAndHits(int type, int hits, ThemeResources* const* theme, int facing) {
  // The facing is taken first: SetType ends by scaling the visual by it, which is all SetFacing
  // does besides, and nothing reads that scale before. SetType leaves a special as it is.
  const bool special = Type == Special;
  if (facing != 0) Facing = facing;
  const bool markerSet = SetType(type, theme, hits);
  if (markerSet) {
    // One or two hits, and the marker of the look shown (Anim's own) shows them: OnHitsChanged
    // would find nothing to switch.
    Hits = hits;
  } else {
    SetHits(hits);
  }
  if (special && facing != 0) SetFacing(facing);
}

void Monster::ShowMarker(Look& look, bool on) {
  if (look.markerOn == on) return;
  look.markerOn = on;
  if (engine::GameObject* marker = look.marker) marker->SetActive(on);
}

void Monster::HideLooks(int except) {
  // Only the look last shown can be on (a look built aside is switched off at once), so only it
  // is read. The look that stays shown is left on: switching it off and on again costs and
  // changes nothing.
  if (shown_ < 0 || shown_ == except) return;
  Look& look = Looks[shown_];
  if (!look.on) return;
  if (look.root) look.root->gameObject()->SetActive(false);
  look.on = false;
}

engine::GameObject* Monster::BuildLook(const engine::Prefab& prefab) {
  engine::GameObject* v = engine::Instantiate(prefab, Visual);
  v->transform()->SetLocalPosition({0, 0, 0});
  return v;
}

bool Monster::ShowLook(Look& look, const engine::Prefab& prefab, int generation, int hitsAhead) {
  const RowData* row = Row;
  const int offset = 2 * (row ? row->Index : 0);
  // A kept look's root lives as long as the look: read through its handle once.
  if (engine::Transform* root = look.root; root && look.prefab == &prefab && look.generation == generation) {
    const int first = engine::Object::ReserveInstanceIds(look.ids);
    bool markerSet = false;
    if (look.markerAtAnim) {
      // Set before the look is switched on, which then takes it along, and where SetTypeAndHits
      // sets the hits next, to what they show (see OnHitsChanged).
      const bool hitsShow = Type != Special && (hitsAhead == 1 || hitsAhead == 2) && look.anim;
      ShowMarker(look, hitsShow ? hitsAhead == 2 : look.markerShown);
      markerSet = hitsShow && look.marker;
    }
    if (!look.on) {
      root->gameObject()->SetActive(true);
      look.on = true;
    }
    root->SetLocalPosition({0, 0, 0});
    if (!look.markerAtAnim)
      if (engine::GameObject* marker = look.marker) marker->SetActive(look.markerShown);
    if (content::LookAnimation* anim = look.animation) anim->Restart(first + look.lookIdAt);
    const int shift = look.offset - offset;
    for (auto& r : look.renderers)
      if (engine::SpriteRenderer* sr = r) sr->sortingOrder += shift;
    look.offset = offset;
    Anim = look.anim;
    return markerSet;
  }
  // Built for another theme (it may have faded out with its stage) or from another prefab.
  Build(look, prefab, generation, offset);
  Anim = look.anim;
  return false;
}

void Monster::Build(Look& look, const engine::Prefab& prefab, int generation, int offset) {
  if (look.root) engine::Destroy(look.root->gameObject());
  look = Look{};
  engine::GameObject* v = BuildLook(prefab);
  look.root = v->transform();
  look.prefab = &prefab;
  look.generation = generation;
  look.anim = v->GetComponentInChildren<engine::Animator>(true);
  for (engine::Transform* c : v->transform()->children())
    if (c->gameObject()->name() == kTwoHitMarker) {
      look.marker = c->gameObject();
      look.markerShown = c->gameObject()->activeSelf();
      look.markerOn = look.markerShown;
      // The last child: switched before the look is switched on, it then comes last in the
      // look's walk, where it came when switched after.
      look.markerAtAnim = look.anim && look.anim->transform() == v->transform() &&
                          c == v->transform()->GetChild(v->transform()->childCount() - 1);
      break;
    }
  std::vector<engine::SpriteRenderer*> renderers;
  CollectRenderers(v->transform(), renderers);
  look.renderers.assign(renderers.begin(), renderers.end());
  for (auto& r : look.renderers) r->sortingOrder -= offset;
  look.offset = offset;
  look.ids = ObjectPool::IdsOf(*v);
  look.on = v->activeSelf();
  look.animation = v->GetComponent<content::LookAnimation>();
  if (look.animation) look.lookIdAt = look.animation->GetInstanceID() - v->GetInstanceID();
}

void Monster::PrebuildLooks() {
  ThemeResources* theme = ThemeResources::Instance();
  if (!theme || !Visual || Type != NoType) return;
  engine::Object::AsideIds aside;
  const engine::Prefab* prefabs[] = {theme->RightMonsterLook, theme->LeftMonsterLook};
  for (int i = 0; i < 2; ++i) {
    Look& look = Looks[i];
    if (!prefabs[i] || (look.root && look.prefab == prefabs[i] && look.generation == theme->Generation)) continue;
    Build(look, *prefabs[i], theme->Generation, 0);
    look.root->gameObject()->SetActive(false);
    look.on = false;
  }
}

void Monster::SetFacing(int facing) {
  Facing = facing;
  if (Visual) Visual->SetLocalScale({static_cast<float>(facing), 1, 1});
}

void Monster::SetSortingOffset(engine::Transform* t, int offset) {
  if (!t) return;
  std::vector<engine::SpriteRenderer*> renderers;
  CollectRenderers(t, renderers);
  for (auto* r : renderers) r->sortingOrder -= offset;
}

void Monster::Prefetch(const std::vector<Monster*>& monsters) {
  // Of the monster, its fields up to the special's look (the look last shown among them); of the
  // ordinary looks (a pooled monster has no special's, see the class comment) only what showing
  // one reads and writes.
  for (const Monster* m : monsters) {
    const char* from = reinterpret_cast<const char*>(m);
    engine::Prefetch(from, static_cast<size_t>(reinterpret_cast<const char*>(&m->Looks[2]) - from));
  }
  for (const Monster* m : monsters) {
    if (const RowData* row = m->Row.address())
      engine::Prefetch(&row->Kind, static_cast<size_t>(reinterpret_cast<const char*>(&row->Chest) - reinterpret_cast<const char*>(&row->Kind)));
    m->Visual.Prefetch();
    for (const Look& l : std::span(m->Looks, 2)) {
      l.root.Prefetch();
      if (const content::LookAnimation* anim = l.animation.address()) anim->PrefetchRestart();
      engine::Prefetch(l.renderers.data(), l.renderers.size() * sizeof(l.renderers[0]));
    }
  }
  // Then through what those held: the root's object (its transform, its active flags, as a
  // restart and a switch read them), the marker's flags and the renderers' orders.
  for (const Monster* m : monsters)
    for (const Look& l : std::span(m->Looks, 2)) {
      if (const engine::Transform* t = l.root.address()) engine::Prefetch(t->gameObject(), 32);
      if (const engine::GameObject* marker = l.marker.address()) engine::Prefetch(marker, 32);
      for (const auto& r : l.renderers)
        if (const engine::SpriteRenderer* sr = r.address()) engine::Prefetch(&sr->sortingOrder, sizeof(int));
    }
}

void Monster::PlayConvertEffect() {
  ThemeResources* theme = ThemeResources::Instance();
  if (theme) SpawnEffect(theme->HitEffect, transform()->position(), {311.71f, 180.02f, 177.07f});
}

bool Monster::Accepts(int direction) {
  if (Type == Special) return true;
  if (direction == Direction::Auto) return Type == Right || Type == Left;
  const int wanted = MonsterTypeOfSide(direction);
  return wanted != NoType && Type == wanted;
}

void Monster::OnTimerStarted(float) {
  if (Type != Special) return;
  if (GameHud* hud = GameHud::Instance(); hud && hud->Meter) hud->Meter->Show();
  if (Row && Row->Sequence) Row->Sequence->Begin();
}

void Monster::OnHit(int direction) {
  if (Type == Special && Row && Row->Sequence) Row->Sequence->OnInput(direction);
}

void Monster::OnHitsChanged() {
  if (Type == Special || (Hits != 2 && Hits != 1) || !Anim) return;
  if (shown_ >= 0)
    if (Look& look = Looks[shown_]; look.markerAtAnim && look.marker && look.anim.get() == Anim.get()) {
      ShowMarker(look, Hits == 2);
      return;
    }
  engine::Transform* marker = nullptr;
  for (engine::Transform* c : Anim->transform()->children())
    if (c->gameObject()->name() == kTwoHitMarker) { marker = c; break; }
  if (marker) marker->gameObject()->SetActive(Hits == 2);
}

void Monster::Attack() {
  if (Type == Special) return;
  const engine::Vector3 home = Row ? Row->Position : transform()->position();
  tween::Kill(transform());
  transform()->SetPosition(home);
  Player* player = CharacterRoster::Instance() ? CharacterRoster::Instance()->Player.get() : nullptr;
  const engine::Vector3 target = player ? player->transform()->position() : home;
  engine::Ref<Monster> self = this;
  tween::DOJump(transform(), target, 0.2f, 1, 0.1f).OnComplete([self, home] {
    if (!self) return;
    tween::DOJump(self->transform(), home, 0.2f, 1, 0.1f).OnComplete([self] {
      if (self) self->StartTimer();
    });
  });
  if (player) player->Hit(1, false);
}

void Monster::OnCleared() {
  LocalStats* stats = LocalStats::Instance();
  const int character = stats ? stats->get_Character() : 0;
  GameManager* gm = GameManager::Instance();
  GameHud* hud = GameHud::Instance();
  if (Type == Special) {
    if (hud && hud->Meter) hud->Meter->Hide();
    if (hud) hud->ClearSequenceMarkers();
    if (gm) gm->AddScore(10);
    if (AudioManager* audio = AudioManager::Instance) audio->PlaySpecialClearSound();
    ReportTask(TaskId::SpecialCleared);
    ReportTask(TaskId::SpecialsInTotal);
    if (const int task = TaskOfChoice(kSpecialWithCharacterTasks, character)) ReportTask(task);
    if (stats && stats->GetSpecialTipPending() && hud) hud->HideSpecialTip();
    if (stats)
      if (AchievementReporter* r = AchievementReporter::Instance())
        r->ReportProgress(AchievementReporter::kSpecialMonsters, stats->AddSpecialDefeated());
  } else {
    if (gm) gm->AddScore(gm->DoubleScore ? InitialHits * 2 : InitialHits);
    if (stats)
      if (AchievementReporter* r = AchievementReporter::Instance())
        r->ReportProgress(AchievementReporter::kMonsters, stats->AddMonstersDefeated());
  }
  if (gm) gm->SetKills(gm->get_Kills() + 1);
  if (ThemeResources* theme = ThemeResources::Instance()) {
    const engine::Prefab* fx = Type == Right ? theme->RightDeathEffect : theme->LeftDeathEffect;
    SpawnEffect(fx, transform()->position(), {-48.3794f, 177.121f, -134.9642f});
  }
  tween::Kill(transform());
  const int type = Type;
  if (type == Special) {
    if (gm && gm->Pool) gm->Pool->RetireSpecial(gameObject());
    else engine::Destroy(gameObject());
  } else if (gm && gm->Pool) {
    gm->Pool->ReturnMonster(gameObject());
  }
  ReportTask(TaskId::MonsterCleared);
  ReportTask(TaskId::MonstersInTotal);
  if (type == Right) { ReportTask(TaskId::RightCleared); ReportTask(TaskId::RightInTotal); }
  else if (type == Left) { ReportTask(TaskId::LeftCleared); ReportTask(TaskId::LeftInTotal); }
  if (const int task = TaskOfChoice(kMonsterWithCharacterTasks, character)) ReportTask(task);
}

}  // namespace game
