#include "game/round/EnemySpawner.h"

#include "game/round/BossSequence.h"
#include "game/round/ChestSpawner.h"
#include "game/data/DifficultyConfig.h"
#include "game/round/GameManager.h"
#include "game/round/Monster.h"
#include "game/round/ObjectPool.h"
#include "game/round/Tile.h"
#include "game/data/ThemeResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace game {

RowData* EnemySpawner::SpawnMonster(Tile* tile, int type) {
  GameManager* gm = GameManager::Instance();
  const engine::Vector3 p = tile->PieceAnchor ? tile->PieceAnchor->position() : tile->transform()->position();
  const RowData* const tileRow = tile->Row;  // the tile's own component
  const int d = tileRow ? tileRow->Side : 0;

  ObjectPool* pool = gm ? gm->Pool.get() : nullptr;
  engine::GameObject* obj = type == Special && pool ? ObjectPool::TakeFirst(pool->Specials) : nullptr;
  ThemeResources* theme = nullptr;
  bool themeKnown = false;
  if (obj) {
    // A kept special: the monster it would have taken is kept aside, or, with none in the pool,
    // the new one it would have built takes its ids.
    if (engine::GameObject* taken = pool->GetMonster()) pool->SpareMonsters.push_back(taken);
    else engine::Object::ReserveInstanceIds(monsterIds_);
  } else if (pool) {
    // Facing and type are both set below: a monster already showing that type may stand in.
    // The theme is looked up only where a parked monster is taken for sure, so that the lookup
    // comes before no build (it finds or makes the theme as the placement's own would).
    const bool byType = (type == Right || type == Left) && (d == Direction::Right || d == Direction::Left) &&
                        !pool->Monsters.empty() && pool->Monsters.front();
    if (byType) {
      theme = Theme();
      themeKnown = true;
    }
    obj = byType && theme ? pool->GetMonster(type, theme->RightMonsterLook, theme->LeftMonsterLook, theme->Generation)
                          : pool->GetMonster();
    // In place of a new build: a spare, with the ids the build would have taken.
    if (!obj && (obj = ObjectPool::TakeFirst(pool->SpareMonsters))) engine::Object::ReserveInstanceIds(monsterIds_);
  }
  if (!obj) obj = NewMonster(p);
  else obj->transform()->SetPosition(p);
  obj->transform()->SetLocalScale({1, 1, 1});
  obj->transform()->SetParent(Holder, true);

  auto* monster = obj->GetComponent<Monster>();
  auto* row = obj->GetComponent<RowData>();
  monster->Row = row;
  row->Monster = monster;
  row->Kind = MonsterRow;
  row->Side = d;
  row->Position = p;
  row->Index = tileRow ? tileRow->Index : 0;

  const DifficultyConfig* config = gm ? gm->Config.get() : nullptr;
  int hits = config ? config->PickHits(type) : 1;
  if (type == Special) {
    if (!row->Sequence) {
      auto* seq = obj->AddComponent<BossSequence>();
      seq->Monster = monster;
      row->Sequence = seq;
    } else {
      row->Sequence->Configure();
    }
    SinceSpecial = 0;
    ++Specials;
    hits = 9999999;  // beaten through its sequence, never by running out of hits
  } else {
    ++SinceSpecial;
  }
  const int facing = d == Direction::Right ? 1 : d == Direction::Left ? -1 : 0;
  monster->SetTypeAndHits(type, hits, themeKnown ? &theme : nullptr, facing);
  monster->ResetHits();
  if (ChestSpawner* chests = gm ? gm->Chests.get() : nullptr) chests->SetCount(chests->GetCount() + 1);
  return row;
}

ThemeResources* EnemySpawner::Theme() {
  const int frame = engine::Time::frameCount();
  if (frame == themeFrame_)
    if (ThemeResources* theme = theme_) return theme;
  ThemeResources* theme = ThemeResources::Instance();
  theme_ = theme;
  themeFrame_ = frame;
  return theme;
}

engine::GameObject* EnemySpawner::NewMonster(engine::Vector3 at) {
  engine::GameObject* obj = engine::Instantiate(*MonsterPrefab, at, engine::Quaternion{});
  monsterIds_ = ObjectPool::IdsOf(*obj);
  return obj;
}

void EnemySpawner::Clear() {
  SinceSpecial = 0;
  Specials = 0;
  if (!Holder) return;
  for (engine::Transform* child : Holder->children()) engine::Destroy(child->gameObject());
}

void EnemySpawner::Start() { StartCoroutine(Prewarm()); }

engine::IEnumerator EnemySpawner::Prewarm() {
  co_yield nullptr;
  for (int i = 0; i < 20; ++i) {
    GameManager* gm = GameManager::Instance();
    if (MonsterPrefab && gm && gm->Pool) gm->Pool->ReturnMonster(NewMonster({}));
    co_yield nullptr;
  }
}

}  // namespace game
