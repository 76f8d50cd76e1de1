#include "game/data/ThemePalette.h"

#include "game/content/ThemeStyle.h"

namespace game {

// The colours are the content's: one table for the screens and the art drawn for them.
std::array<ThemeColors, ThemePalette::kThemes> ThemePalette::Defaults() {
  std::array<ThemeColors, kThemes> out{};
  for (int t = 0; t < kThemes; ++t) {
    const content::ThemeStyle& s = content::ThemeStyle::Get(t);
    out[static_cast<size_t>(t)] = {s.background, s.text, s.accent};
  }
  return out;
}

}  // namespace game
