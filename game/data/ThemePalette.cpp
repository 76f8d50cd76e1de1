#include "game/data/ThemePalette.h"

namespace game {

namespace {
engine::Color Rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }
}  // namespace

std::array<ThemeColors, ThemePalette::kThemes> ThemePalette::Defaults() {
  const engine::Color white = Rgb(255, 255, 255), yellow = Rgb(255, 236, 74);
  const engine::Color ink = Rgb(80, 82, 142), grey = Rgb(133, 134, 163);
  return {{
      {Rgb(50, 180, 255), white, yellow},
      {Rgb(45, 219, 147), white, yellow},
      {Rgb(255, 255, 255), ink, grey},
      {Rgb(255, 116, 41), white, yellow},
      {Rgb(255, 234, 119), ink, grey},
      {Rgb(40, 38, 45), white, yellow},
      {Rgb(76, 118, 255), white, yellow},
      {Rgb(129, 52, 194), white, yellow},
      {Rgb(41, 55, 86), white, yellow},
  }};
}

}  // namespace game
