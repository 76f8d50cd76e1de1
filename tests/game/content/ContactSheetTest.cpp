// Draws every look on one sheet for a human to judge; the test only checks that it was written.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

#include "game/content/CharacterArt.h"
#include "game/content/ContentNames.h"
#include "game/content/EffectArt.h"
#include "game/content/HudArt.h"
#include "game/content/MonsterArt.h"
#include "game/content/ThemeStyle.h"
#include "game/content/TileArt.h"
#include "tests/game/content/ContactSheet.h"
#include "tests/platform/engine/EngineFixture.h"

namespace {

using content::MonsterArt;
using Kind = MonsterArt::Kind;

// Each theme gets a band with a stretch of path on the left and its looks in a row on the right;
// characters, HUD and effects follow below.
TEST(ContactSheetTest, WritesEveryLookToOnePicture) {
  constexpr int kBand = 340, kScale = 1;
  const double u = content::kPixelsPerUnit * 0.75;  // sheet pixels per world unit
  const double s = 0.75;
  // The height adds up one band a theme, two character rows of 190 and a last strip of 160 for HUD
  // and effects.
  testing_support::ContactSheet sheet(1700, kBand * content::kThemeCount + 2 * 190 + 160, engine::Color(0.3f, 0.3f, 0.3f));
  for (int t = 0; t < content::kThemeCount; ++t) {
    const auto& style = content::ThemeStyle::Get(t);
    const int top = t * kBand;
    sheet.Band(top, kBand, style.background);
    // A stretch of path: a 3 × 3 block on its base, then rows going up to the right.
    auto tile0 = content::TileArt::Tile(t, 0), tile1 = content::TileArt::Tile(t, 1);
    const double bx = 260, by = top + 175;
    sheet.Draw(*content::TileArt::BlockDecoration(t), bx, by, s * 0.988);
    auto place = [&](int a, int b) {  // grid steps north-east (a) and north-west (b) from the block's middle
      // In C++ the remainder of a negative number is negative, so -1 % 2 gives -1; adding 2 and
      // taking the remainder again gives 1.
      const int parity = ((a + b) % 2 + 2) % 2;
      sheet.Draw(*(parity ? tile1 : tile0), bx + (a - b) * 0.5 * u, by - (a + b) * 0.25 * u, s);
    };
    // The farthest row comes first, so that nearer tiles overlap those behind them.
    for (int row = 4; row >= -1; --row)
      for (int side = 1; side >= -1; --side) place(row, side);
    // The order matters to the index used below: right, left, special, chest. The chest's reward
    // changes with the theme and starts over when the rewards run out.
    const MonsterArt::Sprites looks[] = {MonsterArt::Monster(t, Kind::Right), MonsterArt::Monster(t, Kind::Left),
                                         MonsterArt::Monster(t, Kind::Special), MonsterArt::Chest(t % content::kChestRewardCount)};
    // Pieces on the path, nearest last.
    for (int i = 3; i >= 0; --i) {
      const double x = bx + (i + 1) * 0.5 * u, y = by - (i + 1) * 0.25 * u;
      // Odd steps stay empty, so two pieces are drawn: the chest at step 2, then the right monster
      // at step 0.
      if (i % 2 == 1) continue;
      const auto& l = looks[i / 2 == 0 ? 0 : 3];
      sheet.Draw(*l.shadow, x, y, s);
      sheet.Draw(*l.body, x, y, s);
      if (l.overlay) sheet.Draw(*l.overlay, x, y, s);
    }
    auto player = content::CharacterArt::Model(t, 0);
    // Half a unit left and a quarter down is one grid step back from the block's middle, the
    // opposite way from the pieces.
    sheet.Draw(*player.shadow, bx - 0.5 * u, by + 0.25 * u, s);
    sheet.Draw(*player.body, bx - 0.5 * u, by + 0.25 * u, s);
    // The looks one by one, full size.
    for (int i = 0; i < 4; ++i) {
      const double x = 720 + i * 180, y = top + kBand - 40;
      sheet.Draw(*looks[i].shadow, x, y, kScale);
      sheet.Draw(*looks[i].body, x, y, kScale);
      // A special monster has no overlay, so the pointer must be checked.
      if (looks[i].overlay) sheet.Draw(*looks[i].overlay, x, y, kScale);
    }
    sheet.Draw(*content::TileArt::SideDecoration(t), 1500, top + 170, kScale);
  }
  // Characters, then the HUD and the effect particles.
  int y = kBand * content::kThemeCount;
  sheet.Band(y, 2 * 190, content::ThemeStyle::Get(0).background);
  for (int c = 0; c < content::kCharacterCount; ++c) {
    auto m = content::CharacterArt::Model(c, c % 2);
    // Sixteen figures to a row: character 17 lands in the second column of the second row, at x =
    // 164. Sides alternate so that both facings appear.
    const double x = 60 + (c % 16) * 104, yy = y + 160 + (c / 16) * 190;
    sheet.Draw(*m.shadow, x, yy, 0.9);
    sheet.Draw(*m.body, x, yy, 0.9);
  }
  y += 2 * 190;
  int x = 80;
  for (auto sp : {content::HudArt::LeftButton(), content::HudArt::RightButton(), content::HudArt::PauseButton(),
                  content::HudArt::HeartFull(), content::HudArt::HeartEmpty(), content::EffectArt::Slash(),
                  content::EffectArt::Burst(), content::EffectArt::Ring(), content::EffectArt::Bubble(),
                  content::EffectArt::Spark(), content::EffectArt::Puff(), content::EffectArt::Blob()}) {
    sheet.Draw(*sp, x, y + 80, 0.7);
    x += 130;
  }
  const auto dir = testing_support::MakeTempFolder("content-sheet");
  const auto file = dir / "contact-sheet.png";
  ASSERT_TRUE(sheet.Write(file));
  EXPECT_GT(std::filesystem::file_size(file), 10000u);
  // The test does not delete the folder, and the printed path tells a person where to look.
  std::cout << "Contact sheet: " << file.string() << std::endl;
}

}  // namespace
