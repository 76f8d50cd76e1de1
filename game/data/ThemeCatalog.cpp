/*
 * Turns the themes' steps into running totals on waking, then counts the totals that the unlocked
 * characters reach.
 */
#include "game/data/ThemeCatalog.h"

#include "game/data/CharacterRoster.h"

namespace game {

void ThemeCatalog::Awake() {
  instance_ = this;
  Thresholds.clear();
  int sum = 0;
  // Steps 0, 3 and 4 give thresholds 0, 3 and 7, so five characters open two themes.
  for (const ThemeEntry& e : Entries) Thresholds.push_back(sum += e.CharactersStep);
}

int ThemeCatalog::CountUnlocked() const {
  const int characters = CharacterRoster::Instance() ? CharacterRoster::Instance()->CountUnlocked() : 1;
  int n = 0;
  for (int t : Thresholds)
    if (t <= characters) ++n;
  return n;
}

}  // namespace game
