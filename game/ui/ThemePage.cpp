/*
 * Feeds the selection strip from ThemeCatalog, with locks that open by the number of characters
 * unlocked. The base page asks for size, lock state and looks while it builds, and hands back the
 * confirmed choice to be stored and applied. Without a catalogue the size is 0, so building the
 * strip asks for no threshold or entry, both of which need one.
 */
#include "game/ui/ThemePage.h"

#include "game/data/CharacterRoster.h"
#include "game/data/LocalStats.h"
#include "game/data/ThemeCatalog.h"
#include "game/data/ThemePalette.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"

namespace game {

int ThemePage::CatalogueSize() const {
  return ThemeCatalog::Instance() ? static_cast<int>(ThemeCatalog::Instance()->Entries.size()) : 0;
}

int ThemePage::Threshold(int k) const {
  const auto& t = ThemeCatalog::Instance()->Thresholds;
  // An item without a threshold gets 0 and is therefore open.
  return k >= 0 && k < static_cast<int>(t.size()) ? t[static_cast<size_t>(k)] : 0;
}

bool ThemePage::IsLocked(int k) const {
  const int unlocked = CharacterRoster::Instance() ? CharacterRoster::Instance()->CountUnlocked() : 1;
  // A threshold of 3 is locked at two characters and opens at the third.
  return unlocked < Threshold(k);
}

void ThemePage::Dress(engine::ui::Image* image, int item) const {
  image->size = {260, 260};
  if (item == 0) {
    image->color = {1, 1, 1, 0.25f};
    engine::GameObject* mark = engine::GameObject::Create("Mark", image->transform());
    auto* t = mark->AddComponent<engine::ui::Text>();
    t->text = "?";
    t->fontSize = 140;
    t->size = {260, 260};
    return;
  }
  const auto& e = ThemeCatalog::Instance()->Entries[static_cast<size_t>(item - 1)];
  if (e.Picture) {
    image->sprite = e.Picture;
    return;
  }
  // No picture shipped: the theme's own background inside a frame that the lock tints.
  const auto colors = ThemePalette::Instance() ? ThemePalette::Instance()->Colors : ThemePalette::Defaults();
  engine::GameObject* swatch = engine::GameObject::Create("Swatch", image->transform());
  auto* inner = swatch->AddComponent<engine::ui::Image>();
  // Leaves 24 of the 260 units in each direction for the frame.
  inner->size = {236, 236};
  inner->raycastTarget = false;
  // Items beyond the palette wrap round to its first colours.
  inner->color = colors[static_cast<size_t>((item - 1) % ThemePalette::kThemes)].Background;
}

int ThemePage::StoredChoice() const {
  LocalStats* stats = LocalStats::Instance();
  return stats ? stats->GetTheme() : -1;
}

void ThemePage::StoreChoiceAndApply(int choice) {
  LocalStats* stats = LocalStats::Instance();
  if (!stats) return;
  // Stored first, since ResolveTheme is not passed the choice.
  stats->SetTheme(choice);
  stats->ResolveTheme();
  if (GameManager::Instance() && GameManager::Instance()->Round) GameRound::ApplyTheme();
}

void ThemePage::MarkSeen() {
  if (LocalStats* stats = LocalStats::Instance(); stats && ThemeCatalog::Instance())
    stats->SetSeenThemes(ThemeCatalog::Instance()->CountUnlocked());
}

}  // namespace game
