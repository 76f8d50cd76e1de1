// The pictures: what a player must tell apart at a glance, and the canvas they are drawn on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/content/CharacterArt.h"
#include "game/content/ContentNames.h"
#include "game/content/HudArt.h"
#include "game/content/MonsterArt.h"
#include "game/content/Painter.h"
#include "game/content/TileArt.h"
#include "tests/game/content/PixelStats.h"

namespace {

using content::MonsterArt;
using testing_support::PixelStats;
using Kind = MonsterArt::Kind;

// Formats a colour for failure messages; alpha is left out.
std::string Show(engine::Color c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
  return buf;
}

// Checks the texture layout that the other picture tests build on: four bytes a pixel, top row
// first, colour not multiplied by alpha.
TEST(PainterTest, TextureIsStraightAlphaRowsFromTheTopWithThePivotAtTheOrigin) {
  // Canvas 2 × 2 units at 10 px a unit, origin a quarter of the way up.
  content::Painter p(-1, -0.5f, 1, 1.5f, 10);
  // The canvas ends at y = 1.5, so a rectangle from y = 1 with height 0.5 fills rows 0 to 4 of the
  // 20.
  p.RoundRect(-1, 1, 2, 0.5f, 0);  // the top quarter of the canvas
  p.Fill({0.2f, 0.4f, 0.6f, 0.5f});
  auto sprite = p.Sprite("probe");
  const engine::Texture& t = *sprite->texture;
  ASSERT_EQ(t.width, 20);
  ASSERT_EQ(t.height, 20);
  EXPECT_FLOAT_EQ(sprite->pivot.x, 0.5f);
  EXPECT_FLOAT_EQ(sprite->pivot.y, 0.25f);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 10);
  // Row 2, column 10 lies well inside the rectangle. Straight alpha keeps the full colour, 0.2 ×
  // 255 = 51, where premultiplied red would be about 26; the alpha of 0.5 gives 128.
  const std::uint8_t* top = &t.pixels[(2 * 20 + 10) * 4];
  EXPECT_NEAR(top[0], 51, 2);
  EXPECT_NEAR(top[1], 102, 2);
  EXPECT_NEAR(top[2], 153, 2);
  EXPECT_NEAR(top[3], 128, 1);
  EXPECT_EQ(t.pixels[(15 * 20 + 10) * 4 + 3], 0) << "the lower part stays transparent";

  // Mirrored, the pivot stays on the same spot of the picture.
  content::Painter q(-1, 0, 3, 1, 10);
  // The canvas is 40 × 10 pixels and the rectangle covers columns 30 to 39, which become 0 to 9
  // when mirrored. The origin sits a quarter of the way from the left, so its pivot moves from
  // 0.25 to 0.75.
  q.RoundRect(2, 0, 1, 1, 0);
  q.Fill({1, 1, 1, 1});
  auto m = q.Sprite("mirrored", true);
  EXPECT_FLOAT_EQ(m->pivot.x, 0.75f);
  EXPECT_GT(m->texture->pixels[(5 * 40 + 5) * 4 + 3], 200) << "the right end is now on the left";
}

// Left against right is the choice a player makes in a hurry, so that pair must lie twice as far
// apart as either does from the special monster.
TEST(MonsterArtTest, RightLeftAndSpecialDifferInDominantColourInEveryTheme) {
  for (int theme = 0; theme < content::kThemeCount; ++theme) {
    const engine::Color r = PixelStats::Dominant(*MonsterArt::Monster(theme, Kind::Right).body->texture);
    const engine::Color l = PixelStats::Dominant(*MonsterArt::Monster(theme, Kind::Left).body->texture);
    const engine::Color s = PixelStats::Dominant(*MonsterArt::Monster(theme, Kind::Special).body->texture);
    EXPECT_GT(PixelStats::DeltaE(r, l), 50.0f) << "theme " << theme << " right " << Show(r) << " left " << Show(l);
    EXPECT_GT(PixelStats::DeltaE(r, s), 25.0f) << "theme " << theme << " right " << Show(r) << " special " << Show(s);
    EXPECT_GT(PixelStats::DeltaE(l, s), 25.0f) << "theme " << theme << " left " << Show(l) << " special " << Show(s);
    // The colour code holds across themes: right warm, left cool.
    EXPECT_GT(r.r, r.b + 0.3f) << "theme " << theme;
    EXPECT_GT(l.b, l.r + 0.3f) << "theme " << theme;
  }
}

// A positive centroid means that the opaque mass lies right of the pivot, in world units, so the
// sign alone tells the side.
TEST(MonsterArtTest, SideMonstersLeanTowardsTheirSideAndTheSpecialIsLargerAndBalanced) {
  for (int theme = 0; theme < content::kThemeCount; ++theme) {
    const auto right = MonsterArt::Monster(theme, Kind::Right);
    const auto left = MonsterArt::Monster(theme, Kind::Left);
    const auto special = MonsterArt::Monster(theme, Kind::Special);
    EXPECT_GT(PixelStats::CentroidX(*right.body), 0.02f) << "theme " << theme;
    EXPECT_LT(PixelStats::CentroidX(*left.body), -0.02f) << "theme " << theme;
    EXPECT_NEAR(PixelStats::CentroidX(*special.body), 0, 0.02f) << "theme " << theme;
    // The special monster must cover at least a fifth more pixels than a right one, a gap in area
    // that does not depend on its outline.
    EXPECT_GT(PixelStats::Opaque(*special.body->texture), PixelStats::Opaque(*right.body->texture) * 1.2)
        << "theme " << theme;
    // Body, shadow and marker share one frame so that they line up.
    for (const auto& part : {right.shadow, right.overlay}) {
      EXPECT_EQ(part->texture->width, right.body->texture->width);
      // Equal width and pivot let the parts be drawn at one position with no offset of their own.
      EXPECT_EQ(part->pivot, right.body->pivot);
    }
    EXPECT_EQ(special.overlay, nullptr) << "a special monster takes no hits, so it has no two-hit marker";
  }
}

// The chest's body must stand out by colour from the three monsters of each theme, and its overlay
// must tell the rewards apart.
TEST(MonsterArtTest, ChestDiffersFromEveryMonsterAndShowsItsReward) {
  std::vector<engine::Color> monsters;
  for (int theme = 0; theme < content::kThemeCount; ++theme)
    for (Kind k : {Kind::Right, Kind::Left, Kind::Special})
      monsters.push_back(PixelStats::Dominant(*MonsterArt::Monster(theme, k).body->texture));
  // Only the body for reward 0 is measured against the monsters; the loops further down compare
  // overlays.
  const auto chest = MonsterArt::Chest(0);
  const engine::Color c = PixelStats::Dominant(*chest.body->texture);
  for (const engine::Color& m : monsters) {
    EXPECT_GT(PixelStats::DeltaE(c, m), 30.0f) << Show(c) << " vs " << Show(m);
  }
  for (int a = 0; a < content::kChestRewardCount; ++a) {
    // Difference alone would accept one blank overlay among drawn ones, so each must also have
    // some opaque pixels.
    EXPECT_GT(PixelStats::Opaque(*MonsterArt::Chest(a).overlay->texture), 100);
    // Starting at a + 1 compares each pair once and never a reward with itself. One differing
    // pixel in a hundred is enough, since the share is taken over the whole texture.
    for (int b = a + 1; b < content::kChestRewardCount; ++b)
      EXPECT_GT(PixelStats::Difference(*MonsterArt::Chest(a).overlay->texture, *MonsterArt::Chest(b).overlay->texture), 0.01f)
          << "rewards " << a << " and " << b;
  }
}

TEST(TileArtTest, NineThemesHaveDistinctFloorsAndTwoParities) {
  std::vector<engine::Color> floors;
  for (int theme = 0; theme < content::kThemeCount; ++theme) {
    auto t0 = content::TileArt::Tile(theme, 0), t1 = content::TileArt::Tile(theme, 1);
    // Mean is used instead of Dominant because Dominant skips dull and dark pixels and would give
    // no colour at all for a grey floor.
    const engine::Color m0 = PixelStats::Mean(*t0->texture), m1 = PixelStats::Mean(*t1->texture);
    EXPECT_GT(PixelStats::DeltaE(m0, m1), 4.0f) << "theme " << theme << ": the checkerboard shows";
    // The tile of parity 0 stands for its theme. Themes must differ by 15 or more below, while the
    // two parities only need 4, enough for a visible but quiet pattern.
    floors.push_back(m0);
    // The tile fills its grid cell: one unit across.
    EXPECT_NEAR(t0->size().x, content::kTileWidth, 0.1f);
  }
  for (int a = 0; a < content::kThemeCount; ++a)
    for (int b = a + 1; b < content::kThemeCount; ++b)
      EXPECT_GT(PixelStats::DeltaE(floors[a], floors[b]), 15.0f)
          << "themes " << a << " and " << b << ": " << Show(floors[a]) << " vs " << Show(floors[b]);
}

TEST(TileArtTest, DecorationsDifferBetweenThemes) {
  for (int a = 0; a < content::kThemeCount; ++a)
    for (int b = a + 1; b < content::kThemeCount; ++b) {
      // Textures of unequal size count as wholly different, so the thresholds matter only for
      // pictures of the same size. The side decoration gets the lower one, 5% against 10%.
      EXPECT_GT(PixelStats::Difference(*content::TileArt::BlockDecoration(a)->texture,
                                       *content::TileArt::BlockDecoration(b)->texture), 0.1f)
          << a << " " << b;
      EXPECT_GT(PixelStats::Difference(*content::TileArt::SideDecoration(a)->texture,
                                       *content::TileArt::SideDecoration(b)->texture), 0.05f)
          << a << " " << b;
    }
}

TEST(CharacterArtTest, EveryCharacterLooksDifferentAndFacesItsSide) {
  std::vector<std::shared_ptr<engine::Sprite>> bodies;
  // Goes eight past the character count: higher indices must still give a figure, and one unlike
  // the others, so they may not wrap round to an earlier look.
  for (int c = 0; c < content::kCharacterCount + 8; ++c) {
    auto side0 = content::CharacterArt::Model(c, 0).body;
    auto side1 = content::CharacterArt::Model(c, 1).body;
    // Seen three-quarters, a figure is not symmetric; the two models are each other's mirror.
    EXPECT_GT(PixelStats::Difference(*side0->texture, PixelStats::Mirrored(*side0->texture)), 0.03f) << "character " << c;
    // Comparing the flipped picture with the other side's proves the mirroring; the check before
    // it rules out a symmetric figure, which would pass here without any mirroring.
    EXPECT_LT(PixelStats::Difference(PixelStats::Mirrored(*side0->texture), *side1->texture), 0.001f) << "character " << c;
    // Flipping the picture moves the pivot to the other side of the middle, for instance from 0.4
    // to 0.6.
    EXPECT_NEAR(side0->pivot.x, 1 - side1->pivot.x, 1e-5f);
    // One side is enough for the comparison of characters, because the other is its mirror.
    bodies.push_back(side0);
  }
  for (size_t a = 0; a < bodies.size(); ++a)
    for (size_t b = a + 1; b < bodies.size(); ++b)
      EXPECT_GT(PixelStats::Difference(*bodies[a]->texture, *bodies[b]->texture), 0.03f) << "characters " << a << " and " << b;
}

TEST(HudArtTest, HeartsAndSideButtonsAreToldApart) {
  auto fullHeart = content::HudArt::HeartFull(), emptyHeart = content::HudArt::HeartEmpty();
  const engine::Color full = PixelStats::Dominant(*fullHeart->texture);
  EXPECT_GT(full.r, full.g + 0.4f) << "a full heart is red";
  // Dominant returns the clear colour when no pixel is both opaque and strongly coloured, so the
  // empty heart may still have a dull outline or filling.
  EXPECT_EQ(PixelStats::Dominant(*emptyHeart->texture), engine::Color::clear()) << "an empty one has no colour";
  EXPECT_GT(PixelStats::Difference(*fullHeart->texture, *emptyHeart->texture), 0.3f);
  const auto left = content::HudArt::LeftButton(), right = content::HudArt::RightButton();
  const engine::Color l = PixelStats::Dominant(*left->texture), r = PixelStats::Dominant(*right->texture);
  // The same margin as for the monsters: the left button is cool and the right one warm, so button
  // and monster share one colour code.
  EXPECT_GT(l.b, l.r + 0.3f);
  EXPECT_GT(r.r, r.b + 0.3f);
  EXPECT_GT(PixelStats::Opaque(*content::HudArt::PauseButton()->texture), 1000);
}

}  // namespace
