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

class PiecesTest : public GameSceneTest {};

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

TEST_F(PiecesTest, PoolHandsOutParkedObjectsAndIgnoresNull) {
  ObjectPool& pool = *gm().Pool;
  Frames(30);  // prewarm: 20 tiles and 20 monsters
  EXPECT_EQ(pool.Tiles.size(), 20u);
  EXPECT_EQ(pool.Monsters.size(), 20u);
  pool.ReturnTile(nullptr);
  EXPECT_EQ(pool.Tiles.size(), 20u);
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
