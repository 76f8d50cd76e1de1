#include "GameSceneFixture.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/data/DifficultyConfig.h"
#include "game/data/ThemeResources.h"
#include "game/round/EnemySpawner.h"
#include "game/round/FollowCamera.h"
#include "game/round/ObjectPool.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "game/round/Tile.h"
#include "game/round/TileCrumbler.h"
#include "platform/engine/Random.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class StageBuilderTest : public GameSceneTest {
 protected:
  std::vector<int> PendingIndices() {
    std::vector<int> out;
    for (auto& r : stage().PendingRows) out.push_back(r->Index);
    return out;
  }
  void NoChests() {
    gm().Chests->Threshold = 1000;
    gm().Chests->Armed = false;
  }
};

TEST_F(StageBuilderTest, IdleStageIsOneChunkAndRoundAddsTwentyRows) {
  ASSERT_EQ(stage().Rows.size(), 3u);
  EXPECT_TRUE(stage().PendingRows.empty());
  EXPECT_TRUE(stage().CrumbleTiles.empty());  // chunk rows leave with their block
  EXPECT_EQ(stage().Blocks.size(), 1u);
  gm().Config->ChestDistanceMin = 1000;
  gm().Config->ChestDistanceMax = 1001;
  round().StartRound();
  EXPECT_EQ(stage().Rows.size(), 23u);
  EXPECT_EQ(PendingIndices(), (std::vector<int>{3, 5, 7, 9, 11, 13, 15, 17, 19, 21}));
  EXPECT_EQ(stage().CrumbleTiles.size(), 20u * 3);
  EXPECT_FALSE(stage().Active);
  Frames(61);
  EXPECT_TRUE(stage().Active);
}

TEST_F(StageBuilderTest, SpecialTakesTheRowAfterTheDueOneAndLeavesGaps) {
  NoChests();
  gm().Direction = 0;
  gm().Enemies->SinceSpecial = 51;
  stage().BuildRows(0, 10);  // rows 3 to 12
  // Row 3 was due: it stays empty, the special stands on 4, then 5 and 6 are empty, 7 populated.
  std::vector<int> idx = PendingIndices();
  ASSERT_GE(idx.size(), 2u);
  EXPECT_EQ(idx[0], 4);
  EXPECT_EQ(stage().PendingRows[0]->Monster->Type, Special);
  EXPECT_EQ(stage().PendingRows[0]->Monster->Hits, 9999999);
  EXPECT_EQ(idx[1], 7);
}

TEST_F(StageBuilderTest, SpecialWaitsForARowBuiltInDirectionZero) {
  NoChests();
  gm().Enemies->SinceSpecial = 51;
  stage().BuildRows(1, 4);  // rows 3 to 6, all in direction 1
  for (auto& r : stage().PendingRows) EXPECT_NE(r->Monster->Type, Special);
  EXPECT_TRUE(gm().Enemies->SpecialDue());
  stage().BuildRows(0, 2);  // row 7 is due and eligible
  EXPECT_EQ(stage().PendingRows.back()->Monster->Type, Special);
  EXPECT_EQ(stage().PendingRows.back()->Index, 8);
}

TEST_F(StageBuilderTest, AdvanceKeepsThirtyRowsAheadWithStraightExtensions) {
  gm().Config->TurnChance = 0;
  StartMonsterRound();
  const size_t blocks = stage().Blocks.size();
  const size_t n = stage().Rows.size();
  stage().Advance(static_cast<int>(n) - 30);
  EXPECT_EQ(stage().Rows.size(), n);  // 30 ahead: only trimming
  stage().Advance(static_cast<int>(n) - 29);
  EXPECT_EQ(stage().Rows.size(), n + 13);
  EXPECT_EQ(stage().Blocks.size(), blocks + 1);
  for (auto& t : stage().Rows) EXPECT_EQ(t->Row->Side, gm().Direction);
}

// Trimmed blocks and their decorations are kept and come back as new ones: the last child of
// the path, unmoved, the decoration at its spot, size and order; what a trimmed block holds
// besides goes with it.
TEST_F(StageBuilderTest, ATrimmedBlockComesBackAsANewOne) {
  NoChests();
  while (stage().Blocks.size() % 10 != 0) stage().BuildChunk(gm().Direction);
  const engine::Ref<engine::GameObject> stray = engine::GameObject::Create("Stray", stage().Blocks.front()->transform());
  engine::Camera::main()->transform()->SetPosition({100000, 0, -10});  // every block off to the left
  stage().TrimBlocks();
  Frames(1);
  EXPECT_TRUE(stage().Blocks.empty());
  ObjectPool& pool = *gm().Pool;
  EXPECT_EQ(pool.Blocks.size(), 9u);  // the one that held more went with it
  EXPECT_EQ(pool.BlockDecorations.size(), 10u);
  EXPECT_EQ(stray.get(), nullptr);
  for (auto& b : pool.Blocks) EXPECT_FALSE(b->activeSelf());

  engine::GameObject* kept = pool.Blocks.front();
  engine::GameObject* keptDeco = pool.BlockDecorations.front();
  stage().BuildChunk(gm().Direction);
  engine::GameObject* block = stage().Blocks.back();
  ASSERT_EQ(block, kept);
  EXPECT_TRUE(block->activeInHierarchy());
  EXPECT_EQ(stage().StageRoot->children().back(), block->transform());
  EXPECT_EQ(block->transform()->localPosition(), engine::Vector3{});
  EXPECT_EQ(block->transform()->localScale(), (engine::Vector3{1, 1, 1}));
  ASSERT_EQ(keptDeco->transform()->parent(), block->transform());
  EXPECT_TRUE(keptDeco->activeInHierarchy());
  const Tile* middle = stage().Rows[stage().Rows.size() - 2];
  EXPECT_LT(engine::Vector3::Distance(keptDeco->transform()->position(), middle->BlockAnchor->position()), 1e-4f);
  EXPECT_FLOAT_EQ(keptDeco->transform()->lossyScale().x, 0.988f);
  EXPECT_EQ(keptDeco->GetComponent<engine::SpriteRenderer>()->sortingOrder, -3 * static_cast<int>(stage().Rows.size()) - 2);
}

// A trimmed block's tiles join the pool's queue in the order they stood in the block, and each is
// handed out again with its own Tile and RowData, as the trim noted them.
TEST_F(StageBuilderTest, ATrimmedBlocksTilesComeBackInOrderWithTheirOwnComponents) {
  NoChests();
  while (stage().Blocks.size() % 10 != 0) stage().BuildChunk(gm().Direction);
  std::vector<engine::GameObject*> expected;
  for (const auto& b : stage().Blocks)
    for (engine::Transform* c : b->transform()->children())
      if (c->gameObject()->GetComponent<Tile>()) expected.push_back(c->gameObject());
  ASSERT_EQ(expected.size(), 10u * 9);
  ObjectPool& pool = *gm().Pool;
  const size_t before = pool.Tiles.size();
  engine::Camera::main()->transform()->SetPosition({100000, 0, -10});  // every block off to the left
  stage().TrimBlocks();
  ASSERT_TRUE(stage().Blocks.empty());
  ASSERT_EQ(pool.Tiles.size(), before + expected.size());
  for (size_t i = 0; i < before; ++i) pool.GetTile();
  // Looks of no theme loaded: the lookahead stops at the first, which comes as noted.
  const int otherTheme = ThemeResources::Instance()->Generation + 1;
  for (engine::GameObject* want : expected) {
    const ObjectPool::PooledTile taken = pool.TakeTile(0, otherTheme);
    ASSERT_EQ(taken.object, want);
    EXPECT_EQ(taken.tile, want->GetComponent<Tile>());
    EXPECT_EQ(taken.row, want->GetComponent<RowData>());
  }
}

TEST_F(StageBuilderTest, DetourTurnsAwayAndBack) {
  gm().Config->TurnChance = 100;
  StartMonsterRound();
  const size_t before = stage().Rows.size();
  const int turns = stage().TurnCount;
  stage().Advance(static_cast<int>(before) - 29);
  const size_t added = stage().Rows.size() - before;
  EXPECT_TRUE(added == 25 || added == 26) << added;  // two turns of 3, 9 rows away, 10 back (+1 to even up)
  EXPECT_EQ(stage().TurnCount, turns + 2);
  EXPECT_FALSE(stage().InTurn);
  int other = 0;
  for (size_t i = before; i < stage().Rows.size(); ++i) other += stage().Rows[i]->Row->Side != gm().Direction;
  EXPECT_GE(other, 9);
}

TEST_F(StageBuilderTest, TrimBehindQueuesTilesMoreThanOneRowBack) {
  StartMonsterRound();
  stage().TrimBehind(10);
  for (auto& t : stage().CrumbleTiles) EXPECT_GE(t->Row->Index, 9);
  for (auto& t : gm().Crumbler->Queue) EXPECT_LT(t->Row->Index, 9);
  EXPECT_EQ(gm().Crumbler->Queue.size(), 6u * 3);  // rows 3 to 8
}

TEST_F(StageBuilderTest, TrimBehindDropsTilesDestroyedOnEitherSideAndKeepsTheOrder) {
  StartMonsterRound();
  gm().Crumbler->Queue.clear();
  // A tile gone among those handed on (row 4) and one among those kept (row 15): both leave the
  // list, and the rest go or stay in their order.
  std::vector<Tile*> all;
  for (auto& t : stage().CrumbleTiles) all.push_back(t);
  ASSERT_GT(all.size(), 40u);
  Tile* goneBehind = all[4];
  Tile* goneAhead = all[36];
  ASSERT_LT(goneBehind->Row->Index, 9);
  ASSERT_GE(goneAhead->Row->Index, 9);
  std::vector<Tile*> handed, kept;
  for (Tile* t : all) {
    if (t == goneBehind || t == goneAhead) continue;
    (t->Row->Index < 9 ? handed : kept).push_back(t);
  }
  engine::DestroyImmediate(goneBehind->gameObject());
  engine::DestroyImmediate(goneAhead->gameObject());
  stage().TrimBehind(10);
  std::vector<Tile*> keptNow, handedNow;
  for (auto& t : stage().CrumbleTiles) keptNow.push_back(t);
  for (auto& t : gm().Crumbler->Queue) handedNow.push_back(t);
  EXPECT_EQ(keptNow, kept);
  EXPECT_EQ(handedNow, handed);
  // Trimmed again with nothing gone: only the front leaves.
  stage().TrimBehind(12);
  std::vector<Tile*> keptLater;
  for (auto& t : stage().CrumbleTiles) keptLater.push_back(t);
  std::vector<Tile*> expected;
  for (Tile* t : kept)
    if (t->Row->Index >= 11) expected.push_back(t);
  EXPECT_EQ(keptLater, expected);
  EXPECT_EQ(gm().Crumbler->Queue.size(), handed.size() + (kept.size() - expected.size()));
}

TEST_F(StageBuilderTest, CrumbleOrderFollowsTheDraw) {
  // The crumble draw is the first of an unpopulated row; find seeds for each quarter.
  struct Case { int lo, hi; int order[3]; };  // order of side A (0), centre (1), side B (2)
  const Case cases[] = {{0, 25, {0, 1, 2}}, {25, 50, {1, 0, 2}}, {50, 75, {2, 1, 0}}, {75, 100, {2, 0, 1}}};
  for (const Case& c : cases) {
    std::uint64_t seed = 1;
    for (;; ++seed) {
      engine::Random::InitState(seed);
      const int r = engine::Random::Range(0, 100);
      if (r >= c.lo && r < c.hi) break;
    }
    const size_t before = stage().CrumbleTiles.size();
    engine::Random::InitState(seed);
    stage().BuildRow(stage().StageRoot, 0, true, false);
    ASSERT_EQ(stage().CrumbleTiles.size(), before + 3);
    Tile* centre = stage().Rows.back();
    const engine::Vector3 a = centre->AnchorNW->position(), b = centre->AnchorSE->position();
    for (int k = 0; k < 3; ++k) {
      Tile* t = stage().CrumbleTiles[before + static_cast<size_t>(k)];
      const int which = t == centre ? 1 : (engine::Vector3::Distance(t->transform()->position(), a) < 1e-4f ? 0 : 2);
      EXPECT_EQ(which, c.order[k]) << "draw in [" << c.lo << "," << c.hi << ")";
      if (which == 2) {
        EXPECT_LT(engine::Vector3::Distance(t->transform()->position(), b), 1e-4f);
      }
    }
  }
}

// Row n: centre -3n, the side before it -3n-1, the side after it -3n+1, whichever way the row
// goes; every renderer of a tile's look carries its order.
TEST_F(StageBuilderTest, SortingOrdersOfARow) {
  StartMonsterRound();
  for (int direction : {0, 1}) {
    SCOPED_TRACE("direction " + std::to_string(direction));
    const int n = static_cast<int>(stage().Rows.size());
    stage().BuildRow(stage().StageRoot, direction, false, false);
    Tile* centre = stage().Rows.back();
    const engine::Vector3 sideA = (direction == 0 ? centre->AnchorNW : centre->AnchorNE)->position();
    const engine::Vector3 sideB = (direction == 0 ? centre->AnchorSE : centre->AnchorSW)->position();
    std::multiset<int> orders;
    for (engine::Transform* c : stage().StageRoot->children()) {
      Tile* t = c->GetComponent<Tile>();
      if (!t || t->Row->Index != n) continue;
      const engine::Vector3 at = t->transform()->position();
      const int expected = t == centre ? -3 * n
                           : engine::Vector3::Distance(at, sideA) < 1e-4f ? -3 * n - 1
                           : engine::Vector3::Distance(at, sideB) < 1e-4f ? -3 * n + 1
                                                                          : INT_MIN;
      ASSERT_NE(expected, INT_MIN) << "a tile of row " << n << " off its places";
      ASSERT_NE(t->Visual, nullptr);
      const auto renderers = t->Visual->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true);
      ASSERT_FALSE(renderers.empty());
      for (auto* r : renderers) EXPECT_EQ(r->sortingOrder, expected) << r->gameObject()->name();
      orders.insert(expected);
    }
    EXPECT_EQ(orders, (std::multiset<int>{-3 * n - 1, -3 * n, -3 * n + 1}));
  }
}

// A corner is where its anchor is, bit for bit, as the tile and its parents move; one whose anchor
// was moved off the tile before it was first asked for follows the anchor, and one without an
// anchor is the origin.
TEST_F(StageBuilderTest, ACornerIsWhereItsAnchorIs) {
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  parent->transform()->SetPosition({0.3f, -1.7f, 0});
  parent->transform()->SetLocalScale({-1, 0.988f, 1});
  engine::GameObject* obj = engine::Instantiate(*stage().TilePrefab, engine::Vector3{}, engine::Quaternion{});
  Tile* tile = obj->GetComponent<Tile>();
  obj->transform()->SetParent(parent->transform(), true);
  engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
  elsewhere->transform()->SetPosition({5, 5, 0});
  tile->AnchorSW->SetParent(elsewhere->transform(), false);
  const std::pair<Tile::Corner, const engine::Ref<engine::Transform>*> corners[] = {
      {Tile::NE, &tile->AnchorNE}, {Tile::SE, &tile->AnchorSE}, {Tile::SW, &tile->AnchorSW}, {Tile::NW, &tile->AnchorNW}};
  const engine::Vector3 places[] = {{1.1f, 2.35f, 0}, {-7.25f, 0.125f, 0}, {0, 0, 0}};
  for (const engine::Vector3& at : places) {
    obj->transform()->SetPosition(at);
    elsewhere->transform()->SetPosition({at.y, at.x, 0});
    for (const auto& [corner, anchor] : corners) {
      SCOPED_TRACE(corner);
      const engine::Vector3 want = (*anchor)->position(), got = tile->CornerPosition(corner);
      EXPECT_EQ(std::memcmp(&want, &got, sizeof(want)), 0) << want.x << "," << want.y << " / " << got.x << "," << got.y;
    }
  }
  engine::DestroyImmediate(tile->AnchorNW->gameObject());
  EXPECT_EQ(tile->CornerPosition(Tile::NW), (engine::Vector3{}));
}

// An anchor off the tile's plane is where it is too, bit for bit, each time it is asked for.
TEST_F(StageBuilderTest, ACornerOffTheTilesPlaneIsWhereItsAnchorIs) {
  engine::GameObject* obj = engine::Instantiate(*stage().TilePrefab, engine::Vector3{}, engine::Quaternion{});
  Tile* tile = obj->GetComponent<Tile>();
  tile->AnchorSE->SetLocalPosition({0.75f, -0.5f, -0.25f});
  for (const engine::Vector3 at : {engine::Vector3{1.5f, -2.25f, 0.5f}, engine::Vector3{-0.3f, 0.7f, 0}}) {
    obj->transform()->SetPosition(at);
    for (int k = 0; k < 2; ++k) {
      const engine::Vector3 want = tile->AnchorSE->position(), got = tile->CornerPosition(Tile::SE);
      EXPECT_EQ(std::memcmp(&want, &got, sizeof(want)), 0) << want.z << " / " << got.z;
    }
  }
  engine::DestroyImmediate(tile->AnchorSE->gameObject());
  EXPECT_EQ(tile->CornerPosition(Tile::SE), (engine::Vector3{}));
  engine::DestroyImmediate(obj);
}

// A tile and its row start at a line of memory however they are made (built, copied by
// Instantiate) and are freed as they were allocated; their fields' layout counts on the first.
TEST_F(StageBuilderTest, ATileAndItsRowStartAtALine) {
  auto onLine = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 64 == 0; };
  for (int i = 0; i < 5; ++i) {
    engine::GameObject* obj = engine::Instantiate(*stage().TilePrefab, engine::Vector3{}, engine::Quaternion{});
    engine::GameObject* copy = engine::Instantiate(*obj);
    for (engine::GameObject* go : {obj, copy}) {
      EXPECT_TRUE(onLine(go->GetComponent<Tile>()));
      EXPECT_TRUE(onLine(go->GetComponent<RowData>()));
    }
    engine::DestroyImmediate(copy);
    engine::DestroyImmediate(obj);
  }
}

// A pooled tile is re-skinned again and again: one look shown at a time, each built once, the
// order set on the shown one, and a look that fell comes back upright.
TEST_F(StageBuilderTest, ATileCycledThroughItsLooksShowsOneAtATime) {
  ThemeResources* theme = ThemeResources::Instance();
  ASSERT_NE(theme, nullptr);
  engine::GameObject* obj = engine::Instantiate(*stage().TilePrefab, engine::Vector3{}, engine::Quaternion{});
  Tile* tile = obj->GetComponent<Tile>();
  auto on = [&](int k) { return tile->Looks[k] && tile->Looks[k]->gameObject()->activeSelf(); };
  auto order = [&](int k) {
    return tile->Looks[k]->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true)->sortingOrder;
  };
  tile->SetParity(0, theme);
  tile->SetSortingOrder(5);
  engine::Transform* first[2] = {tile->Looks[0], nullptr};
  tile->SetParity(1, theme);
  tile->SetSortingOrder(7);
  first[1] = tile->Looks[1];
  EXPECT_TRUE(!on(0) && on(1));
  EXPECT_EQ(order(0), 5);
  EXPECT_EQ(order(1), 7);
  tile->SetParity(-1, theme);
  EXPECT_TRUE(!on(0) && !on(1));
  EXPECT_EQ(tile->ShownParity(), -1);
  tile->SetSortingOrder(9);  // nothing shown: nothing changes
  EXPECT_EQ(order(1), 7);

  tile->SetParity(1, theme);
  tile->PlayFall();
  Frames(30);
  ASSERT_NE(tile->Looks[1]->localPosition(), (engine::Vector3{0, 0, 0})) << "the look did not fall";
  for (int parity : {1, 0, 0, 1}) {
    SCOPED_TRACE("parity " + std::to_string(parity));
    tile->SetParity(parity, theme);
    tile->SetSortingOrder(parity + 10);
    EXPECT_EQ(tile->Looks[parity].get(), first[parity]) << "a look built again";
    EXPECT_TRUE(on(parity) && !on(1 - parity));
    EXPECT_EQ(tile->Visual.get(), first[parity]);
    EXPECT_EQ(order(parity), parity + 10);
    EXPECT_EQ(tile->Looks[parity]->localScale(), (engine::Vector3{1, 1, 1}));
    EXPECT_TRUE(tile->Looks[parity]->localRotation().IsIdentity());
    EXPECT_EQ(tile->Looks[parity]->localPosition(), (engine::Vector3{0, 0, 0}));
  }

  // Another theme's looks replace both.
  ++theme->Generation;
  tile->SetParity(0, theme);
  Frames(1);
  EXPECT_NE(tile->Looks[0].get(), nullptr);
  EXPECT_EQ(tile->Looks[1].get(), nullptr);
  EXPECT_TRUE(on(0));
  tile->SetSortingOrder(3);
  EXPECT_EQ(order(0), 3);
  tile->SetParity(1, theme);
  EXPECT_TRUE(!on(0) && on(1));
}

// Placing a tile counts on its look root keeping the scale of 1 the tile gave it: nothing in play
// scales that root (the looks under it move, fall and shrink on their own), through climbs, falls,
// trims and tiles placed again.
TEST_F(StageBuilderTest, ATilesLookRootKeepsItsScaleThroughPlay) {
  gm().Config->TurnChance = 50;
  StartRound();
  int checked = 0;
  for (int f = 1; f <= 1600; ++f) {
    player()->Health = 1000000;
    if (f % 8 == 0 && (gm().State == Ready || gm().State == Playing))
      if (const int side = Wanted(); side >= 0) Tap(side);
    Frames(1);
    if (f % 40 != 0) continue;
    for (const auto& go : eng().objects())
      if (const Tile* t = go->GetComponent<Tile>(); t && t->VisualRoot) {
        ASSERT_TRUE(t->VisualRoot->unscaled()) << "frame " << f;
        ++checked;
      }
  }
  EXPECT_GT(player()->RowIndex, 150);
  EXPECT_GT(checked, 0);
}

// However a tile was parked, it comes back from the pool as a fresh one is, and falls as one:
// after its fall, mid-fall, triggered again while parked, or with the theme reloaded meanwhile.
TEST_F(StageBuilderTest, APooledTileComesBackAsAFreshOne) {
  ThemeResources* theme = ThemeResources::Instance();
  ASSERT_NE(theme, nullptr);
  ObjectPool& pool = *gm().Pool;
  auto build = [&] {
    Tile* t = engine::Instantiate(*stage().TilePrefab, engine::Vector3{}, engine::Quaternion{})->GetComponent<Tile>();
    t->SetParity(0, theme);
    return t;
  };
  struct Look {
    engine::Vector3 position, scale;
    engine::Quaternion rotation;
    std::vector<engine::Color> colours;
    bool triggered;
  };
  auto look = [](Tile* t) {
    Look l{t->Visual->localPosition(), t->Visual->localScale(), t->Visual->localRotation(), {}, false};
    for (auto* r : t->Visual->gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
      l.colours.push_back(r->color);
    if (auto* anim = t->Visual->GetComponent<engine::Animator>())
      l.triggered = anim->IsTriggerSet(Tile::kFallTrigger) || anim->IsTriggerSet(Tile::kFallTriggerAlt);
    return l;
  };
  auto same = [](const Look& got, const Look& want) {
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.scale, want.scale);
    EXPECT_TRUE(got.rotation.IsIdentity());
    ASSERT_EQ(got.colours.size(), want.colours.size());
    for (size_t i = 0; i < got.colours.size(); ++i) {
      const engine::Color g = got.colours[i], w = want.colours[i];
      EXPECT_TRUE(g.r == w.r && g.g == w.g && g.b == w.b && g.a == w.a) << "renderer " << i;
    }
    EXPECT_FALSE(got.triggered);
  };
  Tile* reference = build();
  Frames(2);
  const Look fresh = look(reference);

  struct Case {
    const char* name;
    int fallFrames;  // from the fall to the park
    bool triggeredWhileParked, themeReloaded;
  };
  for (const Case& c : {Case{"after its fall", 60, false, false}, Case{"mid-fall", 10, false, false},
                        Case{"triggered while parked", 60, true, false}, Case{"theme reloaded", 60, false, true}}) {
    SCOPED_TRACE(c.name);
    Tile* t = build();
    Frames(2);
    t->PlayFall();
    Frames(c.fallFrames);
    ASSERT_NE(t->Visual->localPosition(), fresh.position) << "the look did not fall";
    pool.ReturnTile(t->gameObject());
    Frames(20);
    if (c.triggeredWhileParked) t->PlayFall();
    if (c.themeReloaded) ++theme->Generation;
    // Taken out as the stage takes a tile.
    for (size_t i = 0; i < pool.Tiles.size(); ++i)
      if (pool.Tiles[i].get() == t->gameObject()) pool.Tiles.Take(i);
    t->transform()->SetParent(stage().StageRoot, true);
    t->SetParity(0, theme);
    same(look(t), fresh);
    Frames(1);
    same(look(t), fresh);

    // It falls as a fresh tile does.
    Tile* other = build();
    Frames(2);
    t->PlayFall();
    other->PlayFall();
    Frames(12);
    EXPECT_NEAR(t->Visual->localPosition().y, other->Visual->localPosition().y, 1e-4f);
    EXPECT_NE(t->Visual->localPosition().y, fresh.position.y);
    const auto* a = t->Visual->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    const auto* b = other->Visual->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    EXPECT_NEAR(a->color.a, b->color.a, 1e-4f);
  }
}

TEST_F(StageBuilderTest, ClearDropsEverythingAndKeepsTurnState) {
  StartMonsterRound();
  stage().TurnCount = 3;
  stage().Clear();
  EXPECT_TRUE(stage().Rows.empty());
  EXPECT_TRUE(stage().PendingRows.empty());
  EXPECT_FALSE(stage().Active);
  EXPECT_EQ(stage().TurnCount, 3);
  Frames(1);
  EXPECT_EQ(stage().StageRoot->childCount(), 0);
}

}  // namespace

namespace {

using testing_support::GameSceneTest;
using namespace game;

// Rows cleared before the path may grow (an auto-run chest in the first second) must not leave
// the round with nothing ahead.
TEST_F(GameSceneTest, PathCatchesUpWhenItBecomesActive) {
  gm().Config->ChestDistanceMin = 1000;
  gm().Config->ChestDistanceMax = 1001;
  round().StartRound();
  gm().State = Playing;
  for (size_t i = 0; i < stage().PendingRows.size(); ++i) SetPiece(i, Right, 1);
  round().StartCoroutine(round().AutoRun(10));
  Frames(30);
  EXPECT_EQ(next(), nullptr);  // all ten cleared, the path not grown yet
  Frames(40);
  ASSERT_NE(next(), nullptr);
  EXPECT_GT(stage().Rows.size(), 23u);  // one extension, as after any cleared row
}

// Leaving a round in its first second (the pause popup's home button) leaves the menu's stage as
// it is: the round's activation does not come later and grow it.
TEST_F(GameSceneTest, ALeftRoundDoesNotGrowTheIdleStageLater) {
  round().StartRound();
  Frames(20);
  round().ResetStage();
  ASSERT_EQ(stage().Rows.size(), 3u);
  Frames(90);
  EXPECT_FALSE(stage().Active);
  EXPECT_EQ(stage().Rows.size(), 3u);
  EXPECT_TRUE(stage().PendingRows.empty());
  // The next round still becomes active after its second.
  round().StartRound();
  Frames(70);
  EXPECT_TRUE(stage().Active);
}

}  // namespace

namespace {

using testing_support::GameSceneTest;
using namespace game;

// Blocks that scrolled off to the left go, but only when their count is a multiple of ten.
TEST_F(GameSceneTest, BlocksOffScreenLeftAreTrimmedAtMultiplesOfTen) {
  auto& blocks = stage().Blocks;
  while (blocks.size() < 9) stage().BuildChunk(gm().Direction);
  engine::Camera* cam = engine::Camera::main();
  gm().Camera->SetTarget(nullptr);
  cam->transform()->SetPosition({1000, 0, -10});
  stage().TrimBlocks();
  EXPECT_EQ(blocks.size(), 9u);  // nine: not checked
  stage().BuildChunk(gm().Direction);  // the tenth, also off to the left
  stage().TrimBlocks();
  EXPECT_TRUE(blocks.empty());
  // A block to the right of the screen stays.
  cam->transform()->SetPosition({-1000, 0, -10});
  while (blocks.size() < 10) stage().BuildChunk(gm().Direction);
  stage().TrimBlocks();
  EXPECT_EQ(blocks.size(), 10u);
}

}  // namespace

namespace {

using testing_support::GameSceneTest;
using namespace game;

// A long round, played as a quick player plays it (a correct tap every eighth frame, the player
// never running out of hearts): the blocks the player has left behind go back to the pool at each
// ten, however the path grows and whichever way it climbs, and none ahead of the player goes; nor
// does a side decoration ahead of the player.
class LongRoundTest : public GameSceneTest {
 protected:
  // `keptWithin`: how many rows behind the player the oldest block kept may be (0: not checked).
  void PlayLongRound(int turnChance, int direction, int keptWithin) {
    gm().Config->TurnChance = turnChance;
    gm().Config->PathRightWeight = direction == Direction::Right;
    gm().Config->PathLeftWeight = direction == Direction::Left;
    round().ResetStage();  // the idle stage again, on a path of that direction
    StartRound();
    ASSERT_EQ(gm().Direction, direction);
    const int built = TileObjects();
    const int start = player()->RowIndex;
    size_t most = 0, mostDecorations = 0;
    // The side decorations as they stood a frame ago, and the player's height then.
    std::vector<std::pair<const engine::GameObject*, engine::Vector3>> decorations;
    float playerY = player()->transform()->position().y;
    for (int f = 1; f <= 4000; ++f) {
      player()->Health = 1000000;
      if (f % 8 == 0 && (gm().State == Ready || gm().State == Playing))
        if (const int side = Wanted(); side >= 0) Tap(side);
      Frames(1);
      most = std::max(most, stage().Blocks.size());
      mostDecorations = std::max(mostDecorations, stage().Decorations.size());
      // A side decoration goes back to the pool only once the player has climbed past it: one that
      // left the list, or stands elsewhere now (handed back and placed again), was below the player.
      for (const auto& [d, at] : decorations) {
        bool stayed = false;
        for (const auto& now : stage().Decorations)
          stayed = stayed || (now.get() == d && now->transform()->position() == at);
        ASSERT_TRUE(stayed || at.y < playerY) << "a decoration at y " << at.y << " went back with the player at y "
                                              << playerY << ", frame " << f;
      }
      decorations.clear();
      for (const auto& d : stage().Decorations)
        if (d) decorations.emplace_back(d.get(), d->transform()->position());
      playerY = player()->transform()->position().y;
      // Every row ahead still has its own tile on the path: none parked, none placed again further
      // on (a turn's tiles all take the index of the row before the turn).
      const auto& rows = stage().Rows;
      for (size_t i = static_cast<size_t>(player()->RowIndex) + 1; i < rows.size(); ++i) {
        const Tile* t = rows[i];
        ASSERT_TRUE(t && t->Row && t->Row->Index <= static_cast<int>(i) &&
                    t->transform()->parent() != gm().Pool->TileHolder.get())
            << "row " << i << " of " << rows.size() << ", frame " << f;
      }
    }
    const int q = player()->RowIndex;
    EXPECT_GT(q - start, 500);  // some forty extensions
    EXPECT_LE(most, 21u);  // checked on reaching ten, with at most ten or so still on the screen
    // Checked only at each ten; a path of detours keeps those that left the screen at the bottom
    // (some 70 in this round), not growing further.
    EXPECT_LE(mostDecorations, 80u);
    if (keptWithin > 0) {
      int oldest = q;
      for (const auto& b : stage().Blocks) {
        const engine::Transform* bt = b ? b->transform() : nullptr;
        const Tile* first = bt && bt->childCount() ? bt->GetChild(0)->GetComponent<Tile>() : nullptr;
        if (first && first->Row) oldest = std::min(oldest, first->Row->Index);
      }
      EXPECT_GT(oldest, q - keptWithin) << "the player at row " << q;
    }
    EXPECT_EQ(TileObjects(), built);  // no tile built fresh
  }

  int TileObjects() {
    int n = 0;
    for (const auto& go : eng().objects()) n += go->GetComponent<Tile>() != nullptr;
    return n;
  }
};

// Each detour adds two blocks: their count, odd from the first chunk on, is never a multiple of ten.
// Such a path climbs almost straight up, and its blocks leave the screen at the bottom long before
// they leave it at the side: how far behind they are kept is not checked.
TEST_F(LongRoundTest, DetoursOnly) { PlayLongRound(100, Direction::Right, 0); }

// A path climbing to the north-west leaves its blocks behind off the right of the screen, and
// reaches ahead off its left. Ten blocks are some 130 rows of its path.
TEST_F(LongRoundTest, ClimbingLeft) { PlayLongRound(10, Direction::Left, 200); }

}  // namespace
