#include "game/round/ObjectPool.h"

#include <algorithm>

#include "game/content/ContentNames.h"
#include "game/content/EffectAnimation.h"
#include "game/data/LocalStats.h"
#include "game/data/ThemeResources.h"
#include "game/round/BossSequence.h"
#include "game/round/GameManager.h"
#include "game/round/Monster.h"
#include "game/round/RowData.h"
#include "game/round/Tile.h"
#include "game/ui/GameHud.h"
#include "game/ui/UiScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace game {

void ObjectPool::Park(engine::GameObject* obj, List& list, engine::Transform* holder) {
  if (!obj) return;
  obj->transform()->SetPosition(kParkPosition);
  list.push_back(obj);
  obj->transform()->SetParent(holder, true);
}

void ObjectPool::Hide(engine::GameObject* obj, List& list) {
  if (!obj) return;
  obj->transform()->SetParent(nullptr, false);
  obj->SetActive(false);
  list.push_back(obj);
}

engine::GameObject* ObjectPool::TakeFirst(List& list) {
  // Objects destroyed while parked (a stage clear of their holder) are skipped.
  while (!list.empty()) {
    engine::GameObject* obj = list.front().get();
    list.pop_front();
    if (obj) return obj;
  }
  return nullptr;
}

void ObjectPool::ReturnTile(engine::GameObject* obj) {
  if (obj) ParkTile(obj, obj->GetComponent<Tile>(), TileHolder);
}

void ObjectPool::ReturnBlockChildren(std::span<engine::Transform* const> children, engine::GameObject* decoration) {
  engine::Transform* const holder = TileHolder;
  for (engine::Transform* c : children) {
    engine::GameObject* const go = c->gameObject();
    if (Tile* tile = go->GetComponent<Tile>()) ParkTile(go, tile, holder);
    else if (go == decoration) ReturnBlockDecoration(decoration);
  }
}

inline void ObjectPool::ParkTile(engine::GameObject* obj, Tile* tile, engine::Transform* holder) {
  SyncTileNotes();
  Park(obj, Tiles, holder);
  TileNote note{obj};
  note.row = obj->GetComponent<RowData>();
  if (tile) {
    tile->Parked();
    note.tile = tile;
    note.generation = tile->LooksGeneration;
    note.shown = static_cast<std::int8_t>(tile->ShownParity());
    note.both = tile->HasBothLooks(note.generation);
  }
  tileNotes_.push_back(note);
}

void ObjectPool::ReturnMonster(engine::GameObject* obj) {
  if (Monster* m = obj ? obj->GetComponent<Monster>() : nullptr)
    if (m->Type == NoType && !m->Looks[0].root && !m->Looks[1].root && !m->Looks[2].root) m->PrebuildLooks();
  Park(obj, Monsters, MonsterHolder);
}

void ObjectPool::SyncTileNotes() {
  if (tileNotes_.size() == Tiles.size()) return;
  tileNotes_.clear();
  for (size_t i = 0; i < Tiles.size(); ++i) tileNotes_.push_back({});
}

inline ObjectPool::PooledTile ObjectPool::Taken(size_t i, engine::GameObject* obj) const {
  if (const TileNote& note = tileNotes_[i]; note.object == obj) [[likely]]
    return {obj, note.tile, note.row};
  return {obj, obj->GetComponent<Tile>(), obj->GetComponent<RowData>()};
}

ObjectPool::PooledTile ObjectPool::TakeFirstTile() {
  SyncTileNotes();
  // As TakeFirst, the notes kept beside.
  while (!Tiles.empty()) {
    engine::GameObject* obj = Tiles.front().get();
    const PooledTile taken = obj ? Taken(0, obj) : PooledTile{};
    Tiles.pop_front();
    tileNotes_.pop_front();
    if (obj) return taken;
  }
  return {};
}

engine::GameObject* ObjectPool::GetTile() { return TakeFirstTile().object; }

ObjectPool::PooledTile ObjectPool::TakeTileAnyway(int parity, int generation) {
  SyncTileNotes();
  const size_t n = std::min(Tiles.size(), kParityLookahead);
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* go = Tiles[i];
    if (!go) break;
    const TileNote& note = tileNotes_[i];
    if (note.object != go) [[unlikely]]
      return TakeUnnotedTile(i, parity, generation);
    // A note's both holds only with its tile.
    if (!note.both || note.generation != generation) break;
    if (note.shown == parity) return TakeNoted(i, go, note);
  }
  return TakeFirstTile();
}

// The lookahead of TakeTile from the i-th tile on, where the notes no longer name the tiles.
ObjectPool::PooledTile ObjectPool::TakeUnnotedTile(size_t i, int parity, int generation) {
  const size_t n = std::min(Tiles.size(), kParityLookahead);
  for (; i < n; ++i) {
    engine::GameObject* go = Tiles[i];
    if (!go) break;
    const Tile* t = go->GetComponent<Tile>();
    if (!t || !t->HasBothLooks(generation)) break;
    if (t->ShownParity() == parity) {
      const PooledTile taken = Taken(i, go);
      tileNotes_.Take(i);
      Tiles.Take(i);
      return taken;
    }
  }
  return TakeFirstTile();
}

engine::GameObject* ObjectPool::GetMonster(int type, const engine::Prefab* right, const engine::Prefab* left,
                                           int generation) {
  const size_t n = std::min(Monsters.size(), kTypeLookahead);
  // The first, where it lives, is read once: taken as read, or passed over for one just behind it.
  engine::GameObject* const first = n > 0 ? Monsters.front().get() : nullptr;
  if (const Monster* m = first ? first->GetComponent<Monster>() : nullptr) {
    // Taken either way where it shows the type: its looks need no reading.
    if (!m->Shows(type) && m->HasBothLooks(right, left, generation))
      for (size_t i = 1; i < n; ++i) {
        engine::GameObject* const go = Monsters[i];
        const Monster* other = go ? go->GetComponent<Monster>() : nullptr;
        if (!other || !other->HasBothLooks(right, left, generation)) break;
        if (other->Shows(type)) {
          Monsters.Take(i);
          return go;
        }
      }
    Monsters.pop_front();
    return first;
  }
  return TakeFirst(Monsters);
}

void ObjectPool::PrefetchTiles(size_t count) {
  fetchingTiles_.clear();
  count = std::min(count, Tiles.size());
  // With every note naming its tile, only what placing the tiles reads is fetched: each object's
  // first line and transform, the row's fields and the tile's own (see Tile::Prefetch).
  // Checked as they are fetched: what was fetched where one is not named is fetched again below.
  bool noted = tileNotes_.size() == Tiles.size();
  for (size_t i = 0; noted && i < count; ++i) {
    const TileNote& note = tileNotes_[i];
    const engine::Ref<engine::GameObject>& obj = Tiles[i];
    noted = note.object == obj.address() && note.tile;
    if (!noted) break;
    obj.Prefetch();
    if (note.row) engine::Prefetch(&note.row->Kind, 3 * sizeof(int) + sizeof(engine::Vector3));  // Kind to Position
    fetchingTiles_.push_back(note.tile);
  }
  if (!noted) {
    fetchingTiles_.clear();
    FetchObjects(Tiles, count, std::max(sizeof(Tile), sizeof(RowData)));
    for (engine::GameObject* go : fetching_)
      if (Tile* t = go->GetComponent<Tile>()) fetchingTiles_.push_back(t);
    Tile::Prefetch(fetchingTiles_, false);
    return;
  }
  for (size_t i = 0; i < count; ++i)
    if (const engine::GameObject* go = Tiles[i]) engine::Prefetch(go->transform(), sizeof(engine::Transform));
  Tile::Prefetch(fetchingTiles_, true);
}

void ObjectPool::PrefetchMonsters(size_t count) {
  fetchingMonsters_.clear();
  // Those a placement may take out of turn too. Of each object its own fields and its transform,
  // the monster found through the object's tags; of the monster only what placing it reads and
  // writes (see Monster::Prefetch).
  count = std::min(count + kTypeLookahead - 1, Monsters.size());
  for (size_t i = 0; i < count; ++i) Monsters[i].Prefetch();
  for (size_t i = 0; i < count; ++i)
    if (const engine::GameObject* go = Monsters[i]) {
      engine::Prefetch(go->transform(), sizeof(engine::Transform));
      if (Monster* m = go->GetComponent<Monster>()) fetchingMonsters_.push_back(m);
    }
  Monster::Prefetch(fetchingMonsters_);
}

void ObjectPool::FetchObjects(const List& list, size_t count, size_t componentBytes) {
  count = std::min(count, list.size());
  fetching_.clear();
  for (size_t i = 0; i < count; ++i) list[i].Prefetch();
  for (size_t i = 0; i < count; ++i)
    if (engine::GameObject* go = list[i]) {
      fetching_.push_back(go);
      engine::Prefetch(go->transform(), sizeof(engine::Transform));
      engine::Prefetch(go->components().data(), go->components().size() * sizeof(go->components()[0]));
    }
  for (engine::GameObject* go : fetching_)
    for (const auto& c : go->components()) engine::Prefetch(c.get(), componentBytes);
}

ObjectPool::EffectKind& ObjectPool::KindOf(const engine::Prefab& prefab) {
  for (EffectKind& k : effectKinds_)
    if (k.prefab == &prefab) return k;
  return effectKinds_.emplace_back(EffectKind{&prefab, {}, {}, 0});
}

namespace {
// How many of each kind to build ahead: the most of that kind built fresh while the steady round's
// bench played 21,000 frames from the first round (a correct tap every eighth frame, rounds
// started again), plus one for the few more that play once warm. The bursts come when a heavy
// strike clears several rows at once.
struct Prebuilt {
  std::string_view name;  // of the prefab, or of a theme's role (kRole)
  int count;
};
constexpr std::string_view kRightDeath = "RightDeath", kLeftDeath = "LeftDeath", kOneSide = "OneSide";
constexpr Prebuilt kPrebuilt[] = {
    {content::kHitEffectLeft, 14}, {content::kHitEffectRight, 15}, {content::kHeavyEffectLeft, 8},
    {content::kHeavyEffectRight, 12}, {kScorePopupPrefab, 42},
    // Those of the theme.
    {kLeftDeath, 21}, {kRightDeath, 19}, {kOneSide, 19},
};
}  // namespace

namespace {
// Builds hidden spares into `into` until it holds `count`, aside, so that they take no id of what
// play makes later; `ids` becomes what one build takes, for a spare to reserve when it stands in
// for a fresh build. `build` makes one ready as a fresh build would be.
template <class Build>
void BuildAside(size_t count, ObjectPool::List& into, int& ids, Build build) {
  engine::Object::AsideIds aside;
  while (into.size() < count) {
    engine::GameObject* obj = build();
    if (!obj) return;
    ids = ObjectPool::IdsOf(*obj);
    ObjectPool::Hide(obj, into);
  }
}
}  // namespace

void ObjectPool::Prebuild(const engine::Prefab* prefab, int count) {
  if (!prefab) return;
  EffectKind& kind = KindOf(*prefab);
  if (kind.prebuilt) return;
  kind.prebuilt = true;
  kind.idle.reserve(static_cast<size_t>(count));  // each played one comes back here
  // A spare takes, when first used, the ids its fresh build would have taken (PlayEffect).
  BuildAside(static_cast<size_t>(count), kind.spares, kind.ids, [&] { return engine::Instantiate(*prefab); });
}

namespace {
// The room each queue of the pool takes at the first frame: the most it held while the steady
// round's bench played 42,000 frames, to the next power of two. A queue still grows past it.
constexpr size_t kTileRoom = 512, kDecorationRoom = 256, kBlockRoom = 32, kMonsterRoom = 32, kSpecialRoom = 16;
}  // namespace

void ObjectPool::ReserveQueues() {
  if (queuesReserved_) return;
  queuesReserved_ = true;
  Tiles.reserve(kTileRoom);
  tileNotes_.reserve(kTileRoom);
  DecorationObjects.reserve(kDecorationRoom);
  Blocks.reserve(kBlockRoom);
  BlockDecorations.reserve(kBlockRoom);
  Monsters.reserve(kMonsterRoom);
  Specials.reserve(kSpecialRoom);
  SpareMonsters.reserve(kSpecialRoom);
  retiring_.reserve(kSpecialRoom);
  // Parking a tile, monster or decoration makes it a child of its holder.
  if (TileHolder) TileHolder->ReserveChildren(kTileRoom);
  if (MonsterHolder) MonsterHolder->ReserveChildren(kMonsterRoom + kSpecialRoom);
  if (DecorationHolder) DecorationHolder->ReserveChildren(kDecorationRoom);
}

void ObjectPool::PrebuildEffects() {
  ReserveQueues();
  const ThemeResources* theme = ThemeResources::Instance();
  const int generation = theme ? theme->Generation : 0;
  if (generation == prebuiltGeneration_) return;
  prebuiltGeneration_ = generation;
  size_t all = 0;
  for (const Prebuilt& p : kPrebuilt) all += static_cast<size_t>(p.count);
  playing_.reserve(all);
  for (const Prebuilt& p : kPrebuilt) {
    const engine::Prefab* prefab = nullptr;
    if (p.name == kLeftDeath) prefab = theme ? theme->LeftDeathEffect : nullptr;
    else if (p.name == kRightDeath) prefab = theme ? theme->RightDeathEffect : nullptr;
    else if (p.name == kOneSide) prefab = theme ? theme->HitEffect : nullptr;
    else prefab = engine::Resources::LoadPrefab(std::string(p.name));
    Prebuild(prefab, p.count);
  }
  if (GameHud* hud = GameHud::Instance()) hud->PrebuildMarkers();
}

namespace {
// Enough for the side decorations a round builds fresh: the most one of the benches' rounds held
// at once was 120 over 9,566 extensions of the path in a row, and 128 over 48,000 (a detour at each,
// some ten hours of play). Each round's own are destroyed with its path; the next round's start
// builds as many again (see RestockDecorations).
constexpr int kSpareDecorations = 160;

int ChosenTheme() {
  const LocalStats* stats = LocalStats::Instance();
  return stats ? stats->get_Theme() : 0;
}
int LoadedGeneration() {
  const ThemeResources* theme = ThemeResources::Instance();
  return theme ? theme->Generation : 0;
}
}  // namespace

void ObjectPool::PrebuildDecorations() {
  const int generation = LoadedGeneration(), chosen = ChosenTheme();
  if (generation == spareGeneration_ && chosen == spareTheme_) return;
  while (engine::GameObject* old = TakeFirst(spareDecorations_)) engine::Destroy(old);
  spareGeneration_ = generation;
  spareTheme_ = chosen;
  TopUpDecorations();
}

void ObjectPool::RestockDecorations() {
  PrebuildDecorations();
  TopUpDecorations();
}

void ObjectPool::TopUpDecorations() {
  if (!DecorationPrefab) return;
  BuildAside(kSpareDecorations, spareDecorations_, spareDecorationIds_,
             [&] { return engine::Instantiate(*DecorationPrefab); });
}

void ObjectPool::DropDecorations() {
  while (engine::GameObject* old = GetDecoration()) engine::Destroy(old);
  PrebuildDecorations();
}

engine::GameObject* ObjectPool::SpareDecoration(engine::Vector3 at) {
  PrebuildDecorations();  // a theme chosen since they were built
  engine::GameObject* deco = TakeFirst(spareDecorations_);
  if (!deco) return nullptr;
  engine::Object::ReserveInstanceIds(spareDecorationIds_);
  deco->SetActive(true);
  engine::Transform* t = deco->transform();
  t->SetPosition(at);
  t->SetRotation(engine::Quaternion{});
  return deco;
}

void ObjectPool::PrebuildTiles(const engine::Prefab& prefab, int count) {
  BuildAside(static_cast<size_t>(count), spareTiles_, spareTileIds_, [&] {
    engine::GameObject* obj = engine::Instantiate(prefab, engine::Vector3{}, engine::Quaternion{});
    if (Tile* tile = obj ? obj->GetComponent<Tile>() : nullptr) tile->BuildBothLooks();
    return obj;
  });
}

engine::GameObject* ObjectPool::SpareTile(int generation) {
  engine::GameObject* obj = TakeFirst(spareTiles_);
  if (!obj) return nullptr;
  if (const Tile* tile = obj->GetComponent<Tile>(); tile && tile->LooksGeneration != generation) {
    // A theme loaded since: a fresh build shows its looks.
    engine::Destroy(obj);
    while (engine::GameObject* old = TakeFirst(spareTiles_)) engine::Destroy(old);
    return nullptr;
  }
  engine::Object::ReserveInstanceIds(spareTileIds_);
  obj->SetActive(true);
  return obj;
}

void ObjectPool::RestockTiles() {
  if (!TilePrefab) return;
  const int generation = LoadedGeneration();
  if (generation != standInGeneration_) {
    while (engine::GameObject* old = TakeFirst(standIns_)) engine::Destroy(old);
    standInGeneration_ = generation;
  }
  int ids = 0;
  BuildAside(kStandInTiles, standIns_, ids, [&] {
    engine::GameObject* obj = engine::Instantiate(*TilePrefab, engine::Vector3{}, engine::Quaternion{});
    Tile* tile = obj ? obj->GetComponent<Tile>() : nullptr;
    if (!tile) return obj;
    standInIds_ = IdsOf(*obj);
    for (int parity = 0; parity < 2; ++parity) {
      tile->SetParity(parity);
      lookIds_[parity] = tile->Looks[parity] ? IdsOf(*tile->Looks[parity]->gameObject()) : 0;
    }
    tile->SetParity(-1);
    return obj;
  });
}

engine::GameObject* ObjectPool::StandInTile(int parity, int generation) {
  if (parity < 0 || parity > 1 || generation != standInGeneration_) return nullptr;
  engine::GameObject* obj = TakeFirst(standIns_);
  if (!obj) return nullptr;
  engine::Object::ReserveInstanceIds(standInIds_ + lookIds_[parity]);
  if (Tile* tile = obj->GetComponent<Tile>()) tile->OweLookIds(1 - parity, lookIds_[1 - parity]);
  obj->SetActive(true);
  return obj;
}

engine::GameObject* ObjectPool::PlayEffect(const engine::Prefab& prefab, engine::Vector3 at, engine::Quaternion rotation,
                                           float lifetime) {
  EffectKind& kind = KindOf(prefab);
  engine::GameObject* fx = TakeFirst(kind.idle);
  if (!fx) fx = TakeFirst(kind.spares);
  if (fx) {
    engine::Object::ReserveInstanceIds(kind.ids);
    engine::Transform* t = fx->transform();
    // Placed as Instantiate places a fresh copy: a root at the given position and rotation.
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalScale({1, 1, 1});
    fx->SetActive(true);
    if (auto* anim = fx->GetComponent<content::EffectAnimation>()) anim->Restart();
    t->SetPosition(at);
    t->SetRotation(rotation);
  } else {
    fx = engine::Instantiate(prefab, at, rotation);
    if (!fx) return nullptr;
    kind.ids = IdsOf(*fx);
  }
  playing_.push_back({fx, &kind, engine::Time::time() + lifetime});
  return fx;
}

engine::GameObject* ObjectPool::Effect(const engine::Prefab& prefab, engine::Vector3 at, engine::Quaternion rotation,
                                       float lifetime) {
  GameManager* gm = GameManager::Instance();
  if (gm && gm->Pool) return gm->Pool->PlayEffect(prefab, at, rotation, lifetime);
  engine::GameObject* fx = engine::Instantiate(prefab, at, rotation);
  if (fx) engine::Destroy(fx, lifetime);
  return fx;
}

namespace {
void HighestId(const engine::Transform* t, int& highest) {
  const engine::GameObject* go = t->gameObject();
  highest = std::max(highest, go->GetInstanceID());
  for (const auto& c : go->components()) highest = std::max(highest, c->GetInstanceID());
  for (const engine::Transform* child : t->children()) HighestId(child, highest);
}
}  // namespace

int ObjectPool::IdsOf(const engine::GameObject& root) {
  int highest = root.GetInstanceID();
  HighestId(root.transform(), highest);
  return highest - root.GetInstanceID() + 1;
}

void ObjectPool::RetireSpecial(engine::GameObject* obj) {
  if (obj) retiring_.push_back(obj);
}

void ObjectPool::LateUpdate() {
  PrebuildEffects();
  PrebuildDecorations();
  if (TilePrefab && LoadedGeneration() != standInGeneration_) RestockTiles();  // a theme loaded since
  for (const auto& ref : retiring_) {
    engine::GameObject* go = ref;
    if (!go) continue;  // destroyed meanwhile (a stage clear)
    // Its sequence goes as it would with the object: the next special starts a fresh one. It is
    // destroyed once the handles are new, so that the destroy's own handle holds.
    BossSequence* sequence = nullptr;
    if (auto* row = go->GetComponent<RowData>()) {
      sequence = row->Sequence;
      row->Sequence = nullptr;
    }
    if (auto* m = go->GetComponent<Monster>()) m->Type = NoType;
    go->RenewHandles();
    for (const auto& c : go->components())
      if (!c->IsDestroyed()) c->RenewHandles();
    if (sequence) engine::Destroy(sequence);
    Park(go, Specials, MonsterHolder);
  }
  retiring_.clear();
  const float now = engine::Time::time();
  for (size_t i = 0; i < playing_.size();) {
    Playing& p = playing_[i];
    if (p.until > now && p.effect) {
      ++i;
      continue;
    }
    // Off its parent, so that a parent destroyed later (the player's) does not take it along.
    Hide(p.effect, p.kind->idle);
    p = playing_.back();
    playing_.pop_back();
  }
}

}  // namespace game
