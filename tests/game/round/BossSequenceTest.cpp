#include "GameSceneFixture.h"

#include "game/round/EnemySpawner.h"
#include "game/round/ObjectPool.h"
#include "game/round/Tile.h"
#include "game/data/ThemeResources.h"

namespace {

using testing_support::GameSceneTest;
using namespace game;

class BossSequenceTest : public GameSceneTest {
 protected:
  // A round whose third pending row is the stage's first special monster; the player taps up
  // to it, and its first pattern is drawn.
  void SetUp() override {
    GameSceneTest::SetUp();
    stats().SetSpecialTipPending(false);
    gm().Enemies->SinceSpecial = 49;  // two more monsters, then the special is due
    StartMonsterRound();
    gm().State = Playing;
    ASSERT_GE(stage().PendingRows.size(), 3u);
    special_ = stage().PendingRows[2];
    ASSERT_EQ(special_->Monster->Type, Special);
    TapRight();
    TapRight();
    ASSERT_EQ(next(), special_.get());
    ASSERT_TRUE(seq().Pattern);
  }
  BossSequence& seq() { return *special_->Sequence; }
  // Taps the rest of the current pattern.
  void TapPattern() {
    const size_t n = seq().Pattern->size();
    for (size_t i = static_cast<size_t>(seq().Progress); i < n; ++i) TapRight();
  }

  engine::Ref<RowData> special_;
};

TEST_F(BossSequenceTest, TwoPatternsClearTheFirstSpecialOfAStage) {
  EXPECT_EQ(seq().Repeats, 2);
  const int score = gm().Score;
  const std::vector<bool> first = *seq().Pattern;
  EXPECT_GE(first.size(), 4u);
  EXPECT_LE(first.size(), 5u);
  TapPattern();
  EXPECT_FALSE(seq().Pattern);  // the next one comes a moment later
  EXPECT_EQ(seq().Repeats, 1);
  EXPECT_EQ(next(), special_.get());
  Frames(20);
  ASSERT_TRUE(seq().Pattern);
  TapPattern();
  EXPECT_NE(next(), special_.get());
  EXPECT_EQ(gm().Score, score + 10);
  EXPECT_EQ(stats().GetSpecialsDefeated(), 1);
  EXPECT_FALSE(stats().GetSpecialTipPending());
  Frames(1);
  EXPECT_FALSE(special_);  // the cleared special is gone: what held it sees nothing
}

TEST_F(BossSequenceTest, AWrongTapStartsThePatternAgainFromItsFirstElement) {
  const std::vector<bool> pattern = *seq().Pattern;
  TapRight();
  TapRight();
  EXPECT_EQ(seq().Progress, 2);
  TapWrong();
  EXPECT_EQ(seq().Progress, 0);
  EXPECT_EQ(*seq().Pattern, pattern);  // the same pattern, not a new one
  EXPECT_EQ(seq().Repeats, 2);
  TapPattern();
  EXPECT_EQ(seq().Repeats, 1);
}

TEST_F(BossSequenceTest, LaterSpecialsOfAStageTakeMoreRepeats) {
  const std::pair<int, float> cases[] = {{1, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 4}, {9, 4}};
  for (auto [placed, repeats] : cases) {
    gm().Enemies->Specials = placed;
    seq().Configure();
    EXPECT_EQ(seq().Repeats, repeats) << placed << " specials placed";
  }
}

TEST_F(BossSequenceTest, AFullMeterKillsThroughTheShield) {
  player()->StartShield();
  ASSERT_TRUE(gm().Shield);
  seq().Meter = seq().MeterMax - seq().MeterRate / 2;
  Frames(1);
  EXPECT_LE(player()->get_Health(), 0);
  EXPECT_EQ(gm().State, Dead);
  EXPECT_FALSE(seq().Active);
}

// Instance ids taken between two probes.
template <class F> int IdsTakenBy(F&& make) {
  const int before = engine::Object().GetInstanceID();
  make();
  return engine::Object().GetInstanceID() - before - 1;
}

// A cleared special is kept for the next one, which starts as a fresh build of it would: the
// same ids taken, its look as built for its row, a new sequence, and what held the old one sees
// it gone. The monster a special would have used up waits aside and later stands in for a new
// one, with the ids that one takes.
TEST_F(BossSequenceTest, AClearedSpecialComesBackAsAFreshOne) {
  ObjectPool& pool = *gm().Pool;
  EnemySpawner& enemies = *gm().Enemies;
  Tile* tile = stage().Rows.back();
  const int builtIds = IdsTakenBy([&] { enemies.SpawnMonster(tile, Special); });  // from a pooled monster

  engine::GameObject* object = special_->gameObject();
  engine::Transform* look = special_->Monster->Looks[2].root;
  ASSERT_NE(look, nullptr);
  const engine::Ref<BossSequence> oldSequence = special_->Sequence;
  TapPattern();
  Frames(20);
  TapPattern();
  ASSERT_NE(next(), special_.get());
  Frames(1);
  EXPECT_FALSE(special_);
  EXPECT_FALSE(oldSequence);
  EXPECT_TRUE(object->GetComponents<BossSequence>().empty());
  ASSERT_EQ(pool.Specials.size(), 1u);

  const size_t monsters = pool.Monsters.size();
  RowData* row = nullptr;
  EXPECT_EQ(IdsTakenBy([&] { row = enemies.SpawnMonster(tile, Special); }), builtIds);
  ASSERT_EQ(row->gameObject(), object);
  EXPECT_TRUE(pool.Specials.empty());
  EXPECT_EQ(pool.Monsters.size(), monsters - 1);
  EXPECT_EQ(pool.SpareMonsters.size(), 1u);
  Monster* m = row->Monster;
  EXPECT_EQ(m->Type, Special);
  EXPECT_EQ(m->Hits, 9999999);
  ASSERT_TRUE(row->Sequence);
  EXPECT_EQ(row->Sequence->Monster.get(), m);
  EXPECT_EQ(m->Looks[2].root.get(), look);
  EXPECT_TRUE(look->gameObject()->activeInHierarchy());
  EXPECT_EQ(look->parent(), m->Visual.get());
  auto orders = [](engine::GameObject* root) {
    std::vector<std::pair<std::string, int>> out;
    for (auto* r : root->GetComponentsInChildren<engine::SpriteRenderer>(true))
      out.push_back({r->gameObject()->name(), r->sortingOrder});
    return out;
  };
  engine::GameObject* fresh = engine::Instantiate(*ThemeResources::Instance()->SpecialMonsterLook);
  Monster::SetSortingOffset(fresh->transform(), 2 * row->Index);
  EXPECT_EQ(orders(look->gameObject()), orders(fresh));
  engine::DestroyImmediate(fresh);

  while (pool.GetMonster()) {
  }
  const int spareIds = IdsTakenBy([&] { enemies.SpawnMonster(tile, Right); });
  EXPECT_TRUE(pool.SpareMonsters.empty());
  EXPECT_EQ(spareIds, IdsTakenBy([&] { enemies.SpawnMonster(tile, Right); }));  // a new build
}

}  // namespace
