#include "game/content/ThemeStyle.h"

#include <algorithm>
#include <array>

#include "game/content/ColorMath.h"

namespace content {
namespace {

using C = ColorMath;

ThemeStyle Make(int theme) {
  ThemeStyle s;
  s.theme = theme;
  // The screens' palette, one row per theme.
  static constexpr int kPalette[9][9] = {
      {50, 180, 255, 255, 255, 255, 255, 236, 74},  {45, 219, 147, 255, 255, 255, 255, 236, 74},
      {255, 255, 255, 80, 82, 142, 133, 134, 163},  {255, 116, 41, 255, 255, 255, 255, 236, 74},
      {255, 234, 119, 80, 82, 142, 133, 134, 163},  {40, 38, 45, 255, 255, 255, 255, 236, 74},
      {76, 118, 255, 255, 255, 255, 255, 236, 74},  {129, 52, 194, 255, 255, 255, 255, 236, 74},
      {41, 55, 86, 255, 255, 255, 255, 236, 74}};
  const int* p = kPalette[theme];
  s.background = C::Rgb(p[0], p[1], p[2]);
  s.text = C::Rgb(p[3], p[4], p[5]);
  s.accent = C::Rgb(p[6], p[7], p[8]);
  switch (theme) {
    default:
    case 0:  // Meadow under a blue sky: grass on earth.
      s.floor = ThemeStyle::Floor::Grass;
      s.top[0] = C::Hex(0x86DB5A);
      s.top[1] = C::Hex(0x6FC94B);
      s.sideLeft = C::Hex(0xA06A40);
      s.sideRight = C::Hex(0x83532F);
      s.detail = C::Hex(0x4FA53A);
      s.detail2 = s.accent;  // flowers
      s.baseLayer = C::Hex(0x6B4226);
      s.scenery = ThemeStyle::Scenery::Cloud;
      s.creature = ThemeStyle::Creature::Slime;
      break;
    case 1:  // Beach on a mint sea: sand on sandstone.
      s.floor = ThemeStyle::Floor::Sand;
      s.top[0] = C::Hex(0xFFE6A3);
      s.top[1] = C::Hex(0xF6D488);
      s.sideLeft = C::Hex(0xE3A75A);
      s.sideRight = C::Hex(0xC78B45);
      s.detail = C::Hex(0xD9B56B);
      s.detail2 = C::Hex(0xFF8C7A);  // shells
      s.baseLayer = C::Hex(0xB0743A);
      s.scenery = ThemeStyle::Scenery::BeachBall;
      s.creature = ThemeStyle::Creature::Crab;
      break;
    case 2:  // Snow on white: blue ice, dark ink outlines from the text colour.
      s.floor = ThemeStyle::Floor::Ice;
      s.top[0] = C::Hex(0xB5E3FF);
      s.top[1] = C::Hex(0x9AD3F7);
      s.sideLeft = C::Hex(0x6FA8DA);
      s.sideRight = C::Hex(0x5A8FC4);
      s.detail = C::Hex(0xFFFFFF);
      s.detail2 = C::Hex(0xE6F6FF);
      s.baseLayer = C::Hex(0x4D7DB3);
      s.scenery = ThemeStyle::Scenery::Pine;
      s.creature = ThemeStyle::Creature::Yeti;
      break;
    case 3:  // Volcano on orange: dark basalt with glowing cracks.
      s.floor = ThemeStyle::Floor::Basalt;
      s.top[0] = C::Hex(0x4B3A4A);
      s.top[1] = C::Hex(0x3D2F3D);
      s.sideLeft = C::Hex(0x2F2430);
      s.sideRight = C::Hex(0x241B25);
      s.detail = C::Hex(0xFF7A1A);
      s.detail2 = s.accent;
      s.baseLayer = C::Hex(0xFF5A14);
      s.scenery = ThemeStyle::Scenery::EmberRock;
      s.creature = ThemeStyle::Creature::Imp;
      break;
    case 4:  // Sweets on pale yellow: pink frosting on biscuit.
      s.floor = ThemeStyle::Floor::Frosting;
      s.top[0] = C::Hex(0xFFA3CC);
      s.top[1] = C::Hex(0xFF8EBF);
      s.sideLeft = C::Hex(0xC98A57);
      s.sideRight = C::Hex(0xAA6F41);
      s.detail = C::Hex(0xFFFFFF);
      s.detail2 = C::Hex(0x6FD3FF);  // sprinkles
      s.baseLayer = C::Hex(0xFFF3D6);  // cream
      s.scenery = ThemeStyle::Scenery::Lollipop;
      s.creature = ThemeStyle::Creature::Jelly;
      break;
    case 5:  // Night on near black: slate with neon rims.
      s.floor = ThemeStyle::Floor::Neon;
      s.top[0] = C::Hex(0x454B78);
      s.top[1] = C::Hex(0x3B406A);
      s.sideLeft = C::Hex(0x2A2E4D);
      s.sideRight = C::Hex(0x20233D);
      s.detail = C::Hex(0x4FF2FF);
      s.detail2 = s.accent;
      s.baseLayer = C::Hex(0xFF4FD8);
      s.scenery = ThemeStyle::Scenery::Moon;
      s.creature = ThemeStyle::Creature::Ghost;
      break;
    case 6:  // Harbour on royal blue: wooden planks on posts.
      s.floor = ThemeStyle::Floor::Planks;
      s.top[0] = C::Hex(0xDDA46A);
      s.top[1] = C::Hex(0xCB9259);
      s.sideLeft = C::Hex(0x8F5E35);
      s.sideRight = C::Hex(0x774C2A);
      s.detail = C::Hex(0x9C6A3E);
      s.detail2 = C::Hex(0x5B5B66);  // nails
      s.baseLayer = C::Hex(0x5E3A1E);
      s.scenery = ThemeStyle::Scenery::Buoy;
      s.creature = ThemeStyle::Creature::Puffer;
      break;
    case 7:  // Space on purple: teal crystal.
      s.floor = ThemeStyle::Floor::Crystal;
      s.top[0] = C::Hex(0x6FE6E0);
      s.top[1] = C::Hex(0x55D2D6);
      s.sideLeft = C::Hex(0x2E8FA6);
      s.sideRight = C::Hex(0x23718C);
      s.detail = C::Hex(0xE8FFFF);
      s.detail2 = s.accent;
      s.baseLayer = C::Hex(0x3B2A5C);
      s.scenery = ThemeStyle::Scenery::Planet;
      s.creature = ThemeStyle::Creature::Alien;
      break;
    case 8:  // Castle on navy: pale stone bricks with moss.
      s.floor = ThemeStyle::Floor::Bricks;
      s.top[0] = C::Hex(0xC9C1B0);
      s.top[1] = C::Hex(0xB8AF9C);
      s.sideLeft = C::Hex(0x847A6B);
      s.sideRight = C::Hex(0x6C6357);
      s.detail = C::Hex(0x958B78);
      s.detail2 = C::Hex(0x7DB356);  // moss
      s.baseLayer = C::Hex(0x5A5248);
      s.scenery = ThemeStyle::Scenery::Lantern;
      s.creature = ThemeStyle::Creature::Bat;
      break;
  }
  // The checkerboard of the two parities must show at a glance.
  // Dark floors lighten their second parity; darkening them would hardly show.
  const bool dark = std::max({s.top[0].r, s.top[0].g, s.top[0].b}) < 0.35f;
  s.top[1] = dark ? C::Lighten(s.top[0], 0.12f) : C::Mix(s.top[1], C::Darken(s.top[0], 0.16f), 0.6f);
  // The rim along the far edges catches the light.
  s.rim = C::Lighten(s.top[0], 0.45f);
  s.baseLeft = C::Darken(s.sideLeft, 0.12f);
  s.baseRight = C::Darken(s.sideRight, 0.12f);
  // Monsters keep one colour code across themes (right warm, left cool, special violet), each
  // shade picked to stand out from the theme's background.
  s.right = theme == 3 ? C::Hex(0xE0183A) : C::Hex(0xFF4A3D);
  s.left = theme == 0 ? C::Hex(0x2450D8) : theme == 6 ? C::Hex(0x16C8EC) : C::Hex(0x2E86FF);
  s.special = theme == 7 ? C::Hex(0xD9A3FF) : C::Hex(0xA64DFF);
  s.outline = theme == 2 || theme == 4 ? C::Darken(s.text, 0.25f) : C::Hex(0x2B1D2E);
  return s;
}

}  // namespace

const ThemeStyle& ThemeStyle::Get(int theme) {
  static const std::array<ThemeStyle, 9> styles = [] {
    std::array<ThemeStyle, 9> a;
    for (int i = 0; i < 9; ++i) a[i] = Make(i);
    return a;
  }();
  return styles[theme >= 0 && theme < 9 ? theme : 0];
}

}  // namespace content
