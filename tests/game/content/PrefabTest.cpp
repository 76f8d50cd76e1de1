// The registered prefabs: every name loads a visible object of the shape the game relies on,
// and the looks' behaviours play their moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/ContentNames.h"
#include "game/content/RegisterContent.h"
#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"
#include "tests/game/content/PixelStats.h"
#include "tests/platform/engine/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Resources;
using testing_support::PixelStats;

// Registers the content once for the suite and instantiates prefabs by name. Tests move time on
// with Frames, so results depend on the number of frames stepped.
class ContentPrefabTest : public testing_support::EngineTest {
 protected:
  // Registration synthesizes every clip, so the suite does it once.
  static void SetUpTestSuite() { content::RegisterContent(); }
  // The registry is shared by the whole process, so it is emptied for suites that run later.
  static void TearDownTestSuite() { Resources::Clear(); }
  // Returns null for an unknown name, so that a test can report which name is missing.
  GameObject* Make(const std::string& name) {
    const engine::Prefab* p = Resources::LoadPrefab(name);
    if (!p) return nullptr;
    return engine::Instantiate(*p);
  }
  // One renderer with more than 50 opaque pixels is enough. The check reads the texture, not the
  // renderer's tint, so a part that is faded out at the start still counts.
  static bool Visible(GameObject* go) {
    for (auto* r : go->GetComponentsInChildren<engine::SpriteRenderer>(true))
      if (r->sprite && r->sprite->texture && PixelStats::Opaque(*r->sprite->texture) > 50) return true;
    return false;
  }
};

// Builds the names from the same constants and counts as the game's content, so a new theme,
// character or reward is covered without a change here. A new suffix or effect has to be added by
// hand.
std::vector<std::string> AllPrefabNames() {
  std::vector<std::string> names;
  for (int t = 0; t < content::kThemeCount; ++t)
    for (auto suffix : {content::kTileLook0Suffix, content::kTileLook1Suffix, content::kBlockDecorationSuffix,
                        content::kSideDecorationSuffix, content::kRightMonsterSuffix, content::kRightDeathSuffix,
                        content::kLeftMonsterSuffix, content::kLeftDeathSuffix, content::kSpecialMonsterSuffix})
      names.push_back(content::ThemeResourceName(t, suffix));
  for (int c = 0; c < content::kCharacterCount; ++c)
    for (int side = 0; side < 2; ++side) names.push_back(content::ModelName(c, side));
  for (int r = 0; r < content::kChestRewardCount; ++r) names.push_back(content::ChestLookName(r));
  for (auto n : {content::kHitEffect, content::kHitEffectLeft, content::kHitEffectRight, content::kHeavyEffectLeft,
                 content::kHeavyEffectRight, content::kShieldEffect})
    names.emplace_back(n);
  return names;
}

TEST(ContentNamesTest, NamesFollowThePrefixNumberSuffixShape) {
  EXPECT_EQ(content::TileLookName(3, 0), "Themes/Theme3/TileLook0");
  EXPECT_EQ(content::ThemeResourceName(8, content::kSpecialMonsterSuffix), "Themes/Theme8/SpecialMonster");
  // The models carry the character index plus one.
  EXPECT_EQ(content::ModelName(0, 0), "Characters/Player1_Side0");
  // Index 8 becomes Player9, whereas themes and chest looks keep their index unchanged.
  EXPECT_EQ(content::ModelName(8, 1), "Characters/Player9_Side1");
  EXPECT_EQ(content::ChestLookName(4), "Pieces/ChestLook4");
  EXPECT_EQ(content::MusicName(content::kGameMusicPrefix, 2), "Music/Game2");
}

TEST_F(ContentPrefabTest, EveryRegisteredNameLoadsAVisibleObject) {
  for (const std::string& name : AllPrefabNames()) {
    GameObject* go = Make(name);
    // Stops the test at a missing prefab, because the next check would dereference it.
    ASSERT_NE(go, nullptr) << name;
    EXPECT_TRUE(Visible(go)) << name;
  }
  for (auto name : {content::kPauseButtonSprite, content::kLeftButtonSprite, content::kRightButtonSprite,
                    content::kHeartFullSprite, content::kHeartEmptySprite}) {
    auto s = Resources::LoadSprite(std::string(name));
    ASSERT_NE(s, nullptr) << name;
    EXPECT_GT(PixelStats::Opaque(*s->texture), 500) << name;
  }
}

TEST_F(ContentPrefabTest, LooksHaveTheStructureTheGameUses) {
  for (int t = 0; t < content::kThemeCount; ++t) {
    for (auto suffix : {content::kRightMonsterSuffix, content::kLeftMonsterSuffix, content::kSpecialMonsterSuffix}) {
      GameObject* m = Make(content::ThemeResourceName(t, suffix));
      ASSERT_NE(m->GetComponent<engine::Animator>(), nullptr);
      const bool special = suffix == content::kSpecialMonsterSuffix;
      // The marker must be present on side monsters and absent on special ones, so the comparison
      // covers both directions.
      EXPECT_EQ(m->transform()->Find(content::kTwoHitMarkerName) != nullptr, !special) << suffix;
      // The parts a flash tints are leaves with renderers.
      int bodies = 0;
      for (auto* r : m->GetComponentsInChildren<engine::SpriteRenderer>())
        if (r->gameObject()->name() == content::kBodyPartName) {
          ++bodies;
          // A child under the body would not be reached by a tint on the body's own renderer, so
          // the body must have none.
          EXPECT_EQ(r->transform()->childCount(), 0);
        }
      EXPECT_EQ(bodies, 1);
    }
    // Tile looks: an animator on the root, every direct child drawn (its order is the game's).
    GameObject* tile = Make(content::TileLookName(t, 1));
    ASSERT_NE(tile->GetComponent<engine::Animator>(), nullptr);
    // Without this a tile with no children would pass the loop below unchecked.
    ASSERT_GT(tile->transform()->childCount(), 0);
    for (auto* child : tile->transform()->children())
      EXPECT_NE(child->gameObject()->GetComponent<engine::SpriteRenderer>(), nullptr);
    GameObject* block = Make(content::ThemeResourceName(t, content::kBlockDecorationSuffix));
    EXPECT_NE(block->GetComponent<engine::SpriteRenderer>(), nullptr) << "the builder sets the root's order";
  }
  for (int side = 0; side < 2; ++side) EXPECT_NE(Make(content::ModelName(5, side))->GetComponent<engine::Animator>(), nullptr);
  EXPECT_NE(Make(std::string(content::kShieldEffect))->GetComponent<engine::Animator>(), nullptr);
  // Drawings are shared: a second look of the same kind draws nothing new.
  GameObject* a = Make(content::ThemeResourceName(2, content::kLeftMonsterSuffix));
  GameObject* b = Make(content::ThemeResourceName(2, content::kLeftMonsterSuffix));
  // The sprites are compared by pointer: an equal but separately drawn picture would fail.
  EXPECT_EQ(a->GetComponentInChildren<engine::SpriteRenderer>()->sprite,
            b->GetComponentInChildren<engine::SpriteRenderer>()->sprite);
}

TEST_F(ContentPrefabTest, MonsterOnAMirroredSideKeepsItsCuePointingTheSameWay) {
  GameObject* visual = GameObject::Create("Visual");
  // A parent scale of -1 flips the child as well. The look has to flip itself back, and -1 × -1
  // gives the positive world scale expected below.
  visual->transform()->SetLocalScale({-1, 1, 1});  // a monster on side 1
  GameObject* look = Make(content::ThemeResourceName(0, content::kRightMonsterSuffix));
  look->transform()->SetParent(visual->transform(), false);
  Frames(2);
  EXPECT_GT(look->transform()->lossyScale().x, 0) << "the horn still points right on screen";
  // Off the mirrored parent, that counter-flip would itself turn the look round, so it must be
  // undone by the next frame.
  look->transform()->SetParent(nullptr, false);
  Frames(1);
  EXPECT_GT(look->transform()->lossyScale().x, 0);
}

TEST_F(ContentPrefabTest, TileFallsOnEitherTriggerAndStaysGone) {
  for (auto trigger : {content::kFallTrigger, content::kFallAwayTrigger}) {
    // Each trigger gets a fresh tile, since a fallen one does not come back.
    GameObject* tile = Make(content::TileLookName(4, 0));
    Frames(1);
    auto* sprite = tile->transform()->GetChild(0)->gameObject()->GetComponent<engine::SpriteRenderer>();
    tile->GetComponent<engine::Animator>()->SetTrigger(std::string(trigger));
    Frames(12);
    // The animator must have used up the trigger, or the fall could start again.
    EXPECT_FALSE(tile->GetComponent<engine::Animator>()->IsTriggerSet(std::string(trigger)));
    // The two triggers may move the tile differently, so either sinking or shrinking counts as
    // being on the way.
    EXPECT_TRUE(tile->transform()->localPosition().y < -0.05f || tile->transform()->localScale().x < 0.9f)
        << trigger << ": it is on its way";
    Frames(60);
    // By 72 frames after the trigger the tile must be fully transparent.
    EXPECT_FLOAT_EQ(sprite->color.a, 0) << trigger;
  }
}

TEST_F(ContentPrefabTest, AttackAndHitMovesReturnHome) {
  GameObject* player = GameObject::Create("Player");
  // A parent away from the origin tells the two kinds of position apart: home is local (0, 0, 0)
  // but world (2, 3, 0), and a move that wrote world coordinates would show up.
  player->transform()->SetPosition({2, 3, 0});
  GameObject* model = Make(content::ModelName(3, 0));
  model->transform()->SetParent(player->transform(), false);
  Frames(1);
  auto* anim = model->GetComponent<engine::Animator>();
  anim->SetTrigger(std::string(content::kAttackTrigger));
  Frames(5);
  EXPECT_GT(model->transform()->localPosition().x, 0.02f) << "side 0 lunges to the right";
  // The hit arrives five frames into the lunge, while the model is off its place, so the return
  // has to work from an interrupted move too.
  anim->SetTrigger(std::string(content::kHitTrigger));
  Frames(40);
  EXPECT_EQ(model->transform()->localPosition(), engine::Vector3(0, 0, 0));
  EXPECT_EQ(model->transform()->position(), engine::Vector3(2, 3, 0));
  // The tint must be pure white again, or each hit would leave some colour behind.
  for (auto* r : model->GetComponentsInChildren<engine::SpriteRenderer>()) EXPECT_EQ(r->color, engine::Color::white());
}

TEST_F(ContentPrefabTest, EffectsPlayFlatAndFadeOut) {
  // The death effect is placed with a tilted rotation; it still plays on the screen's plane.
  const engine::Prefab* death = Resources::LoadPrefab(content::ThemeResourceName(1, content::kRightDeathSuffix));
  // The tilt is turned about all three axes, so an effect that corrected only one of them would
  // still fail the identity check.
  GameObject* fx = engine::Instantiate(*death, {1, 1, 0}, engine::Quaternion::Euler(-48.3794f, 177.121f, -134.9642f));
  Frames(3);
  EXPECT_EQ(fx->transform()->rotation(), engine::Quaternion::identity());
  int shown = 0;
  // Adding the comparison counts the parts that can be seen; more than five must show after three
  // frames.
  for (auto* r : fx->GetComponentsInChildren<engine::SpriteRenderer>()) shown += r->color.a > 0.1f;
  EXPECT_GT(shown, 5);
  Frames(60);
  // Every part is checked, since a single one that stayed visible would remain on the screen.
  for (auto* r : fx->GetComponentsInChildren<engine::SpriteRenderer>()) EXPECT_FLOAT_EQ(r->color.a, 0);
}

TEST_F(ContentPrefabTest, ShieldBlinksOnItsWarning) {
  GameObject* shield = Make(std::string(content::kShieldEffect));
  Frames(1);
  auto* bubble = shield->GetComponentInChildren<engine::SpriteRenderer>();
  shield->GetComponent<engine::Animator>()->SetTrigger(std::string(content::kShieldWarningTrigger));
  float lowest = 1;
  // The lowest alpha over 60 single frames is kept, because a look at one moment could fall
  // between two blinks.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    lowest = std::min(lowest, bubble->color.a);
  }
  EXPECT_LT(lowest, 0.3f);
  // A further second's worth of 60 frames at most is allowed for the warning to end, and the alpha
  // must then be back at exactly 1.
  Frames(60);
  EXPECT_FLOAT_EQ(bubble->color.a, 1) << "the blinking stops with the warning";
}

}  // namespace
