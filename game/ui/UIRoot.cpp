/*
 * Picks the first panel to show from the stored best score, then fades the background sprite from
 * its present colour to the theme's.
 */
#include "game/ui/UIRoot.h"

#include "game/data/LocalStats.h"
#include "game/data/ThemePalette.h"
#include "game/ui/HomeScreen.h"
#include "game/ui/TutorialGuide.h"
#include "platform/tween/TweenKit.h"

namespace game {

void UIRoot::Start() {
  LocalStats* stats = LocalStats::Instance();
  if (!stats || stats->GetBestScore() <= 0) {
    if (Tutorial) Tutorial->Show();
  } else if (Home) {
    Home->Show();
  }
  ApplyThemeColour();
}

void UIRoot::ApplyThemeColour() {
  if (!Background) return;
  LocalStats* stats = LocalStats::Instance();
  int theme = stats ? stats->get_Theme() : 0;
  // An index outside the palette, such as -1 or kThemes itself, becomes 0 before it indexes
  // colors.
  if (theme < 0 || theme >= ThemePalette::kThemes) theme = 0;
  const auto colors = ThemePalette::Instance() ? ThemePalette::Instance()->Colors : ThemePalette::Defaults();
  tween::DOColor(Background.get(), colors[static_cast<size_t>(theme)].Background, 1.0f);
}

}  // namespace game
