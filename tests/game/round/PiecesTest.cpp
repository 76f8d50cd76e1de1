#include "GameSceneFixture.h"

#include <climits>

#include "game/round/Chest.h"
#include "game/round/ChestSpawner.h"
#include "game/round/EnemySpawner.h"
#include "game/round/ObjectPool.h"
#include "game/data/ThemeResources.h"
#include "game/round/Tile.h"
#include "game/round/TileCrumbler.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Resources.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class PiecesTest : public GameSceneTest {
 protected:
  // Once the pool is filled: three of its tiles parked alone, showing the looks of parities 0, 1
  // and 1, in that order (none where the pool holds fewer).
  std::vector<engine::GameObject*> ParkThreeTiles() {
    ObjectPool& pool = *gm().Pool;
    Frames(StageBuilder::kPrewarmTiles + 10);
    std::vector<engine::GameObject*> parked;
    while (engine::GameObject* t = pool.GetTile()) parked.push_back(t);
    if (parked.size() < 3) return {};
    parked.resize(3);
    const int shown[] = {0, 1, 1};
    for (size_t i = 0; i < 3; ++i) {
      parked[i]->GetComponent<Tile>()->SetParity(shown[i]);
      pool.ReturnTile(parked[i]);
    }
    return parked;
  }
};

TEST_F(PiecesTest, MonsterAcceptsByTypeAndDirection) {
  StartMonsterRound();
  Monster* m = next()->Monster;
  struct Case { int type, dir; bool hit; };
  const Case cases[] = {
      {Right, Direction::Right, true}, {Right, Direction::Left, false}, {Right, Direction::Auto, true}, {Right, 2, false},
      {Left, Direction::Right, false}, {Left, Direction::Left, true},   {Left, Direction::Auto, true},  {Left, 2, false},
      {Special, Direction::Right, true}, {Special, Direction::Left, true}, {Special, Direction::Auto, true}, {Special, 2, true},
  };
  for (const Case& c : cases) {
    m->Type = c.type;
    EXPECT_EQ(m->Accepts(c.dir), c.hit) << c.type << "/" << c.dir;
  }
}

TEST_F(PiecesTest, HitsTimerAndStrikes) {
  StartMonsterRound();
  gm().State = Playing;
  Monster* m = SetPiece(0, Right, 1);
  EXPECT_FALSE(m->Armed);
  EXPECT_TRUE(m->TryHit(Direction::Right));  // one hit: cleared, not re-armed
  EXPECT_FALSE(m->Armed);
  EXPECT_TRUE(m->IsCleared());

  Monster* two = SetPiece(1, Left, 2);
  EXPECT_TRUE(two->TryHit(Direction::Left));
  EXPECT_TRUE(two->Armed);  // hits left: the timer starts again
  EXPECT_FLOAT_EQ(two->Timer, gm().Config->GetAttackInterval());

  // A timer reaching exactly zero strikes.
  const int hearts = player()->get_Health();
  two->Timer = 1.0f / 60.0f;
  Frames(1, 1.0f / 60.0f);
  EXPECT_EQ(player()->get_Health(), hearts - 1);
}

TEST_F(PiecesTest, OrdinaryScoresInitialHitsDoubledAndSpecialTen) {
  StartMonsterRound();
  gm().State = Playing;
  Monster* m = SetPiece(0, Right, 2);
  gm().Score = 0;
  m->TryHit(Direction::Right);
  m->TryHit(Direction::Right);
  EXPECT_EQ(gm().Score, 2);
  Monster* d = SetPiece(1, Left, 2);
  gm().DoubleScore = true;
  d->TryHit(Direction::Left);
  d->TryHit(Direction::Left);
  EXPECT_EQ(gm().Score, 2 + 4);
  Monster* s = next()->Monster;
  s = SetPiece(2, Left, 1);
  s->Type = Special;
  s->Hits = 0;
  s->OnCleared();
  EXPECT_EQ(gm().Score, 2 + 4 + 10);
  EXPECT_EQ(stats().GetMonstersDefeated(), 2);
  EXPECT_EQ(stats().GetSpecialsDefeated(), 1);
}

// The lifetime counts stop at the largest integer instead of overflowing.
TEST_F(PiecesTest, LifetimeCountsStopAtTheLargestInteger) {
  stats().SetRoundsPlayed(INT_MAX);
  stats().SetMonstersDefeated(INT_MAX);
  stats().SetSpecialsDefeated(INT_MAX);
  StartMonsterRound();
  gm().State = Playing;
  SetPiece(0, Right, 1)->TryHit(Direction::Right);
  Monster* s = SetPiece(1, Left, 1);
  s->Type = Special;
  s->Hits = 0;
  s->OnCleared();
  EXPECT_EQ(stats().GetRoundsPlayed(), INT_MAX);
  EXPECT_EQ(stats().GetMonstersDefeated(), INT_MAX);
  EXPECT_EQ(stats().GetSpecialsDefeated(), INT_MAX);
}

TEST_F(PiecesTest, TwoHitMarkerShowsAtTwoAndHidesAtOne) {
  engine::Resources::RegisterPrefab("Test/Look", [] {
    engine::GameObject* look = engine::GameObject::Create("look");
    look->AddComponent<engine::Animator>();
    engine::GameObject::Create(Monster::kTwoHitMarker, look->transform())->SetActive(false);
    return look;
  });
  ThemeResources::Instance()->RightMonsterLook = engine::Resources::LoadPrefab("Test/Look");
  StartMonsterRound();
  Monster* m = SetPiece(0, Right, 2);
  engine::GameObject* marker = m->Anim->transform()->GetChild(0)->gameObject();
  EXPECT_TRUE(marker->activeSelf());
  gm().State = Playing;
  m->TryHit(Direction::Right);
  EXPECT_FALSE(marker->activeSelf());
}

TEST_F(PiecesTest, SetTypeOnSpecialChangesNothing) {
  StartMonsterRound();
  Monster* m = SetPiece(0, Right, 1);
  m->SetType(Special);
  m->SetType(Left);
  EXPECT_EQ(m->Type, Special);
}

// A placed monster faces its row's side, and its visual is mirrored to match; a special too,
// and one placed again as a special.
TEST_F(PiecesTest, APlacedMonsterFacesItsRowsSide) {
  StartMonsterRound();
  gm().State = Playing;
  EnemySpawner& enemies = *gm().Enemies;
  auto expectFacing = [](const Monster* m, int facing) {
    EXPECT_EQ(m->Facing, facing) << m->Type;
    EXPECT_EQ(m->Visual->localScale().x, static_cast<float>(facing)) << m->Type;
  };
  for (int direction : {Direction::Left, Direction::Right, Direction::Left}) {
    stage().PendingRows.clear();
    stage().BuildRows(direction, 6);
    ASSERT_FALSE(stage().PendingRows.empty());
    for (auto& r : stage().PendingRows) {
      ASSERT_EQ(r->Kind, MonsterRow);
      expectFacing(r->Monster, r->Side == Direction::Left ? -1 : 1);
    }
    Tile* tile = stage().Rows.back();
    RowData* special = enemies.SpawnMonster(tile, Special);
    const int facing = tile->Row->Side == Direction::Left ? -1 : 1;
    expectFacing(special->Monster, facing);
    special->Monster->SetTypeAndHits(Right, 1, nullptr, -facing);
    EXPECT_EQ(special->Monster->Type, Special);
    expectFacing(special->Monster, -facing);
  }
}

TEST_F(PiecesTest, CrumblerFallsOnePerIntervalAndDropsLongQueues) {
  struct Case { size_t queued, left; };
  const Case cases[] = {{11, 10}, {12, 9}, {20, 9}, {1, 0}};
  StartMonsterRound();
  for (const Case& c : cases) {
    TileCrumbler& cr = *gm().Crumbler;
    cr.Queue.clear();
    for (size_t i = 0; i < c.queued; ++i) cr.Queue.push_back(stage().Rows[i % stage().Rows.size()]);
    cr.Timer = 0;
    Frames(1);
    EXPECT_EQ(cr.Queue.size(), c.left) << c.queued;
    EXPECT_FLOAT_EQ(cr.Timer, cr.Interval);
  }
}

// A tile's two looks are built once and swapped; one that fell comes back as it was built, and
// a theme loaded since gives new looks.
TEST_F(PiecesTest, AReusedTileShowsItsLookAsBuilt) {
  Tile* t = stage().Rows.at(0);
  t->SetParity(0);
  engine::Transform* look = t->Visual;
  ASSERT_NE(look, nullptr);
  auto* r = look->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true).at(0);
  const engine::Color built = r->color;
  const engine::Vector3 at = r->transform()->position();
  t->PlayFall();
  Frames(60);
  ASSERT_LT(r->color.a, 0.01f);  // fallen out of sight
  t->SetParity(1);
  EXPECT_FALSE(look->gameObject()->activeSelf());
  EXPECT_TRUE(t->Visual->gameObject()->activeSelf());
  t->SetParity(0);
  EXPECT_EQ(t->Visual.get(), look);
  EXPECT_TRUE(look->gameObject()->activeSelf());
  EXPECT_EQ(r->color.a, built.a);
  EXPECT_LT(engine::Vector3::Distance(r->transform()->position(), at), 1e-4f);
  Frames(30);
  EXPECT_EQ(r->color.a, built.a);  // no fall left pending
  ThemeResources::Instance()->LoadTheme(0);
  t->SetParity(0);
  EXPECT_NE(t->Visual.get(), look);
}

// Shown again for the look it shows already: one that fell comes back as built, one moved on the
// tile comes back to its place, and the other look stays off.
TEST_F(PiecesTest, ATileShownAgainForItsLookShowsItAsBuilt) {
  Tile* t = stage().Rows.at(0);
  t->SetParity(1);
  t->SetParity(0);
  engine::Transform* look = t->Visual;
  ASSERT_NE(look, nullptr);
  auto* r = look->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true).at(0);
  const float built = r->color.a;
  t->PlayFall();
  Frames(60);
  ASSERT_LT(r->color.a, 0.01f);
  t->SetParity(0);
  EXPECT_EQ(t->Visual.get(), look);
  EXPECT_EQ(r->color.a, built);
  look->SetLocalPosition({0.5f, 0.25f, 0});
  t->SetParity(0);
  EXPECT_EQ(look->localPosition(), engine::Vector3{});
  EXPECT_EQ(t->ShownParity(), 0);
  EXPECT_FALSE(t->Looks[1]->gameObject()->activeSelf());
}

// A monster keeps one look per type: one shown again comes back as a fresh build of it would
// stand on that row, in its orders, with its marker as built and the ids a build takes.
TEST_F(PiecesTest, AReusedMonsterLookStartsAsAFreshOne) {
  StartMonsterRound();
  gm().State = Playing;
  Monster* m = SetPiece(0, Right, 2);
  engine::Transform* right = m->Looks[0].root;
  ASSERT_NE(right, nullptr);
  m->SetHits(1);  // the marker hides
  const engine::Prefab& prefab = *ThemeResources::Instance()->RightMonsterLook;
  auto orders = [](engine::GameObject* look) {
    std::vector<std::pair<std::string, int>> out;
    for (auto* r : look->GetComponentsInChildren<engine::SpriteRenderer>(true))
      out.push_back({r->gameObject()->name(), r->sortingOrder});
    return out;
  };
  for (int rowIndex : {m->Row->Index, m->Row->Index + 7}) {
    m->Row->Index = rowIndex;
    m->SetType(Left);
    EXPECT_FALSE(right->gameObject()->activeSelf());
    Frames(3);  // the hidden look stays as it was
    // Ids taken between two probes: as many by the reuse as by a fresh build.
    auto idsTakenBy = [](auto&& make) {
      const int before = engine::Object().GetInstanceID();
      make();
      return engine::Object().GetInstanceID() - before - 1;
    };
    const int reuseIds = idsTakenBy([&] { m->SetType(Right); });
    ASSERT_EQ(m->Looks[0].root.get(), right);
    EXPECT_TRUE(right->gameObject()->activeSelf());
    EXPECT_EQ(m->Anim.get(), right->GetComponent<engine::Animator>());

    engine::GameObject* fresh = nullptr;
    EXPECT_EQ(reuseIds, idsTakenBy([&] { fresh = engine::Instantiate(prefab, m->Visual); }));
    Monster::SetSortingOffset(fresh->transform(), 2 * rowIndex);
    EXPECT_EQ(orders(right->gameObject()), orders(fresh));
    engine::Transform* marker = right->Find(Monster::kTwoHitMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->gameObject()->activeSelf(), fresh->transform()->Find(Monster::kTwoHitMarker)->gameObject()->activeSelf());
    EXPECT_EQ(right->localScale(), fresh->transform()->localScale());
    EXPECT_EQ(right->localPosition(), engine::Vector3{});
    engine::DestroyImmediate(fresh);
  }
  ThemeResources::Instance()->LoadTheme(0);  // a theme loaded since gives a new look
  m->SetType(Left);
  m->SetType(Right);
  EXPECT_NE(m->Looks[0].root.get(), right);
}

// A kept look placed again with its hits shows the marker those hits show, switched once,
// whatever the look last showed; more hits than two leave it as built.
TEST_F(PiecesTest, AKeptLookPlacedWithItsHitsShowsTheirMarker) {
  StartMonsterRound();
  gm().State = Playing;
  Monster* m = SetPiece(0, Right, 2);
  struct Case { int type, hits, hitsAfter; };
  const Case cases[] = {{Right, 1, 1}, {Right, 2, 2}, {Right, 2, 1}, {Left, 1, 1}, {Right, 3, 3},
                        {Right, 1, 1}, {Left, 2, 2},  {Right, 5, 2}, {Left, 3, 1}};
  for (const Case& c : cases) {
    m->SetTypeAndHits(c.type, c.hits);
    if (c.hitsAfter != c.hits) m->SetHits(c.hitsAfter);
    const Monster::Look& look = m->Looks[c.type == Right ? 0 : 1];
    engine::Transform* marker = look.root->Find(Monster::kTwoHitMarker);
    ASSERT_NE(marker, nullptr);
    const bool shown = c.hitsAfter == 2 || (c.hitsAfter != 1 && look.markerShown);
    EXPECT_EQ(marker->gameObject()->activeSelf(), shown) << c.type << "/" << c.hits << "/" << c.hitsAfter;
    EXPECT_EQ(marker->gameObject()->activeInHierarchy(), shown) << c.type << "/" << c.hits << "/" << c.hitsAfter;
    EXPECT_EQ(m->Anim.get(), look.anim.get());
  }
}

// A parked monster already showing the wanted type is taken out of turn from the first few,
// but only past monsters with both looks of the theme built; the others keep their order.
TEST_F(PiecesTest, APooledMonsterShowingTheTypeIsTakenPastOnesWithBothLooks) {
  ObjectPool& pool = *gm().Pool;
  Frames(StageBuilder::kPrewarmTiles + 10);
  const ThemeResources& theme = *ThemeResources::Instance();
  std::vector<engine::GameObject*> parked;
  while (engine::GameObject* m = pool.GetMonster()) parked.push_back(m);
  ASSERT_GE(parked.size(), 4u);
  auto park = [&](std::initializer_list<int> types) {
    while (pool.GetMonster()) {}
    size_t i = 0;
    for (int type : types) {
      auto* m = parked[i++]->GetComponent<Monster>();
      m->SetType(type);
      pool.ReturnMonster(m->gameObject());
    }
  };
  auto take = [&](int type, int generation) {
    return pool.GetMonster(type, theme.RightMonsterLook, theme.LeftMonsterLook, generation);
  };
  const int g = theme.Generation;
  struct Case { std::initializer_list<int> shown; int type, generation; size_t taken; };
  const Case cases[] = {
      {{Right, Left, Left}, Left, g, 1},         {{Right, Left, Left}, Right, g, 0},
      {{Right, Right, Right, Left}, Left, g, 0},  // past the lookahead: the first
      {{Right, Left}, Left, g + 1, 0},            // looks of another theme: the first
  };
  for (const Case& c : cases) {
    park(c.shown);
    EXPECT_EQ(take(c.type, c.generation), parked[c.taken]) << c.type << "/" << c.generation;
    size_t next = 0;
    for (size_t i = 0; i < c.shown.size(); ++i) {
      if (i == c.taken) continue;
      EXPECT_EQ(pool.Monsters[next++].get(), parked[i]) << i;  // the rest in their order
    }
  }
  // Not both looks built from the theme's prefabs (a special's): never passed over.
  park({Right, Left});
  parked[0]->GetComponent<Monster>()->Looks[1].prefab = theme.SpecialMonsterLook;
  EXPECT_EQ(take(Left, g), parked[0]);
}

// A parked monster destroyed with its holder (a stage clear) is skipped: the next one is taken as
// the first, whatever it shows; an empty pool hands out none.
TEST_F(PiecesTest, APooledMonsterDestroyedWhileParkedIsSkipped) {
  ObjectPool& pool = *gm().Pool;
  Frames(StageBuilder::kPrewarmTiles + 10);
  const ThemeResources& theme = *ThemeResources::Instance();
  std::vector<engine::GameObject*> parked;
  while (engine::GameObject* m = pool.GetMonster()) parked.push_back(m);
  ASSERT_GE(parked.size(), 3u);
  auto take = [&](int type) {
    return pool.GetMonster(type, theme.RightMonsterLook, theme.LeftMonsterLook, theme.Generation);
  };
  const int shown[] = {Left, Right, Left};
  for (size_t i = 0; i < 3; ++i) {
    auto* m = parked[i]->GetComponent<Monster>();
    m->SetType(shown[i]);
    pool.ReturnMonster(m->gameObject());
  }
  engine::DestroyImmediate(parked[0]);
  EXPECT_EQ(take(Left), parked[1]);
  EXPECT_EQ(take(Left), parked[2]);
  EXPECT_EQ(take(Left), nullptr);
}

// Monsters placed in one frame around a theme loaded between them: the later one shows the
// looks of the theme as loaded, not of the one the frame's first placement found.
TEST_F(PiecesTest, AMonsterPlacedAfterAThemeLoadInTheSameFrameShowsTheNewLooks) {
  Frames(StageBuilder::kPrewarmTiles + 10);
  EnemySpawner& enemies = *gm().Enemies;
  ThemeResources& theme = *ThemeResources::Instance();
  Tile* tile = gm().Stage->Rows.back();
  ASSERT_TRUE(tile && tile->Row);
  tile->Row->Side = Direction::Right;  // a parked monster is then taken by the type it shows
  ASSERT_FALSE(gm().Pool->Monsters.empty());
  auto expectTheme = [&](RowData* row) {
    ASSERT_TRUE(row && row->Monster);
    const Monster::Look& look = row->Monster->Looks[0];
    EXPECT_EQ(look.prefab, theme.RightMonsterLook);
    EXPECT_EQ(look.generation, theme.Generation);
    EXPECT_TRUE(look.on);
  };
  expectTheme(enemies.SpawnMonster(tile, Right));
  const int before = theme.Generation;
  theme.LoadTheme(0);
  ASSERT_NE(theme.Generation, before);
  expectTheme(enemies.SpawnMonster(tile, Right));
}

// A played effect is kept for the next of its kind: it starts over exactly as a fresh copy
// placed the same way, and outlives a parent it was given.
TEST_F(PiecesTest, AnEffectPlayedAgainPlaysAsAFreshOne) {
  ObjectPool& pool = *gm().Pool;
  const engine::Prefab& prefab = *ThemeResources::Instance()->RightDeathEffect;
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  engine::GameObject* first = pool.PlayEffect(prefab, {1, 2, 0}, engine::Quaternion{}, 1.5f);
  first->transform()->SetParent(holder->transform(), true);
  Frames(10);
  EXPECT_TRUE(first->activeSelf());
  Frames(85);  // past its lifetime
  EXPECT_FALSE(first->activeSelf());
  engine::Destroy(holder);
  Frames(1);

  const engine::Quaternion turned = engine::Quaternion::Euler({-48.3794f, 177.121f, -134.9642f});
  engine::GameObject* again = pool.PlayEffect(prefab, {3, -1, 0}, turned, 1.5f);
  ASSERT_EQ(again, first);
  EXPECT_TRUE(again->activeInHierarchy());
  EXPECT_EQ(again->transform()->parent(), nullptr);
  engine::GameObject* fresh = engine::Instantiate(prefab, engine::Vector3{3, -1, 0}, turned);
  auto expectSame = [&](int frame) {
    EXPECT_LT(engine::Vector3::Distance(again->transform()->position(), fresh->transform()->position()), 1e-5f) << frame;
    EXPECT_LT(engine::Vector3::Distance(again->transform()->eulerAngles(), fresh->transform()->eulerAngles()), 1e-3f) << frame;
    ASSERT_EQ(again->transform()->childCount(), fresh->transform()->childCount());
    for (int i = 0; i < again->transform()->childCount(); ++i) {
      engine::Transform* a = again->transform()->GetChild(i);
      engine::Transform* b = fresh->transform()->GetChild(i);
      EXPECT_EQ(a->localPosition(), b->localPosition()) << frame << "/" << i;
      EXPECT_EQ(a->localScale(), b->localScale()) << frame << "/" << i;
      EXPECT_EQ(a->gameObject()->GetComponent<engine::SpriteRenderer>()->color.a,
                b->gameObject()->GetComponent<engine::SpriteRenderer>()->color.a) << frame << "/" << i;
    }
  };
  for (int frame = 0; frame < 40; ++frame) {
    expectSame(frame);
    Frames(1);
  }
}

TEST_F(PiecesTest, PoolHandsOutParkedObjectsAndIgnoresNull) {
  ObjectPool& pool = *gm().Pool;
  const size_t tiles = StageBuilder::kPrewarmTiles;
  Frames(StageBuilder::kPrewarmTiles + 10);  // prewarm: a tile a frame, and 20 monsters
  EXPECT_EQ(pool.Tiles.size(), tiles);
  EXPECT_EQ(pool.Monsters.size(), 20u);
  // Prewarmed tiles come with both looks built and none shown.
  Tile* warm = pool.Tiles.front()->GetComponent<Tile>();
  EXPECT_TRUE(warm->Looks[0] && warm->Looks[1]);
  EXPECT_EQ(warm->Visual, nullptr);
  pool.ReturnTile(nullptr);
  EXPECT_EQ(pool.Tiles.size(), tiles);
  engine::GameObject* first = pool.Tiles.front();
  EXPECT_EQ(pool.GetTile(), first);
  ObjectPool::List empty;
  EXPECT_EQ(ObjectPool::TakeFirst(empty), nullptr);
  pool.ReturnTile(first);
  EXPECT_EQ(first->transform()->position().x, -100);

  // A cleared monster goes back to the pool and the next placement reuses an object.
  StartMonsterRound();
  gm().State = Playing;
  stage().Active = false;  // no extension takes it straight back out
  const size_t parked = pool.Monsters.size();
  Monster* m = SetPiece(0, Right, 1);
  TapRight();
  EXPECT_EQ(pool.Monsters.size(), parked + 1);
  EXPECT_EQ(pool.Monsters.back().get(), m->gameObject());
}

// A parked tile already showing the wanted look is taken out of turn, but only past tiles with
// both looks built, so that the looks built stay those that taking the first would build.
TEST_F(PiecesTest, APooledTileShowingTheParityIsTakenPastOnesWithBothLooks) {
  ObjectPool& pool = *gm().Pool;
  const int generation = ThemeResources::Instance()->Generation;
  const std::vector<engine::GameObject*> parked = ParkThreeTiles();
  ASSERT_EQ(parked.size(), 3u);
  EXPECT_EQ(pool.GetTile(0, generation), parked[0]);
  pool.ReturnTile(parked[0]);  // now last: 1, 1, 0
  EXPECT_EQ(pool.GetTile(0, generation), parked[0]);
  pool.ReturnTile(parked[0]);
  EXPECT_EQ(pool.GetTile(0, generation + 1), parked[1]);  // looks of another theme: the first
  ASSERT_EQ(pool.Tiles.size(), 2u);
  EXPECT_EQ(pool.Tiles[0].get(), parked[2]);  // the rest in their order
  EXPECT_EQ(pool.Tiles[1].get(), parked[0]);
}

// The pool notes what the lookahead asks of each tile as it is parked; where its queue was changed
// from outside, it reads the tiles again, and a taken tile comes with its own components.
TEST_F(PiecesTest, ATakenTileIsRightAfterThePoolsQueueWasChangedFromOutside) {
  ObjectPool& pool = *gm().Pool;
  const int generation = ThemeResources::Instance()->Generation;
  const std::vector<engine::GameObject*> parked = ParkThreeTiles();
  ASSERT_EQ(parked.size(), 3u);
  auto expectTaken = [&](const ObjectPool::PooledTile& taken, engine::GameObject* want) {
    ASSERT_EQ(taken.object, want);
    EXPECT_EQ(taken.tile, want->GetComponent<Tile>());
    EXPECT_EQ(taken.row, want->GetComponent<RowData>());
  };
  pool.Tiles.Take(0);  // 1, 1
  expectTaken(pool.TakeTile(0, generation), parked[1]);
  pool.Tiles.push_back(parked[0]);  // 1, 0
  expectTaken(pool.TakeTile(0, generation), parked[0]);
  expectTaken(pool.TakeTile(0, generation), parked[2]);
  EXPECT_TRUE(pool.Tiles.empty());
}

TEST_F(PiecesTest, ChestThresholdsAndFacing) {
  ChestSpawner& chests = *gm().Chests;
  EnemySpawner& enemies = *gm().Enemies;
  gm().State = Playing;
  chests.Threshold = 0;
  chests.Count = 0;
  chests.Armed = false;
  stage().BuildRows(0, 8);  // rows 3..10: populated 3, 5, 7, 9
  std::vector<int> kinds;
  for (auto& r : stage().PendingRows) kinds.push_back(r->Kind);
  EXPECT_EQ(kinds, (std::vector<int>{MonsterRow, ChestRow, MonsterRow, ChestRow}));

  chests.Threshold = 3;
  chests.Count = 0;
  chests.Armed = false;
  stage().PendingRows.clear();
  stage().BuildRows(1, 10);
  kinds.clear();
  for (auto& r : stage().PendingRows) kinds.push_back(r->Kind);
  EXPECT_EQ(kinds, (std::vector<int>{MonsterRow, MonsterRow, MonsterRow, MonsterRow, ChestRow}));
  RowData* chest = stage().PendingRows[4];
  EXPECT_EQ(chest->transform()->localScale().x, -1);  // direction 1 mirrors
  EXPECT_EQ(stage().PendingRows[0]->Monster->Facing, -1);
  EXPECT_GE(chest->Chest->Reward, 1);
  EXPECT_LE(chest->Chest->Reward, 4);

  enemies.SinceSpecial = 50;
  EXPECT_FALSE(enemies.SpecialDue());
  enemies.SinceSpecial = 51;
  EXPECT_TRUE(enemies.SpecialDue());
}

}  // namespace
