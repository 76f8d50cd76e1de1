/*
 * Supplies the selection page with the roster's characters, their lock rule and their pictures,
 * and saves the player's pick. Item 0 is the random pick, so item n shows model n - 1. Level,
 * choice and seen count live in LocalStats, thresholds and entries in CharacterRoster; a new
 * choice is stored and resolved before the running round swaps its character.
 */
#include "game/ui/CharacterPage.h"

#include "game/content/CharacterArt.h"
#include "game/data/CharacterRoster.h"
#include "game/data/LocalStats.h"
#include "game/round/GameManager.h"
#include "game/round/GameRound.h"
#include "game/ui/GameUtil.h"
#include "platform/engine/Camera.h"

namespace game {

void CharacterPage::Awake() {
  // The factor is of a 560-unit-wide screen: the same share of any screen.
  engine::Camera* cam = engine::Camera::main();
  // orthographicSize is half the visible height, so 6.5 gives 13 world units, or 1300 at 100 per
  // unit.
  const float height = (cam ? cam->orthographicSize : 6.5f) * 2 * 100;
  const float width = height * static_cast<float>(kCanvasWidth) / static_cast<float>(kCanvasHeight);
  Spacing = width * 1.285f / 560;
}

int CharacterPage::CatalogueSize() const {
  return CharacterRoster::Instance() ? static_cast<int>(CharacterRoster::Instance()->Entries.size()) : 0;
}

int CharacterPage::Threshold(int k) const {
  const auto& t = CharacterRoster::Instance()->Thresholds;
  // An index outside the table yields 0, which IsLocked treats as unlocked.
  return k >= 0 && k < static_cast<int>(t.size()) ? t[static_cast<size_t>(k)] : 0;
}

bool CharacterPage::IsLocked(int k) const {
  LocalStats* stats = LocalStats::Instance();
  // The current level less one is the number of levels completed: a threshold of 5 is still locked
  // at level 5 (4 < 5) and opens at level 6.
  return (stats ? stats->GetCurrentLevel() : 1) - 1 < Threshold(k);
}

void CharacterPage::Dress(engine::ui::Image* image, int item) const {
  if (item == 0) {
    image->sprite = nullptr;
    image->size = {110, 110};
    image->color = {1, 1, 1, 0.25f};  // the random pick: a plain card with its "?" over it
    engine::GameObject* mark = engine::GameObject::Create("Mark", image->transform());
    mark->transform()->SetLocalPosition({0, 0, 0});
    auto* t = mark->AddComponent<engine::ui::Text>();
    t->text = "?";
    t->fontSize = 80;
    t->size = {110, 110};
    return;
  }
  auto sprite = content::CharacterArt::Model(item - 1, 0).body;
  image->sprite = sprite;
  // The image takes the texture's own pixel size, which keeps its proportions; without a texture
  // it falls back to the 110-unit square of the random card.
  image->size = sprite && sprite->texture ? engine::Vector2{static_cast<float>(sprite->texture->width),
                                                            static_cast<float>(sprite->texture->height)}
                                          : engine::Vector2{110, 110};
}

int CharacterPage::StoredChoice() const {
  LocalStats* stats = LocalStats::Instance();
  // -1 stands for no stored choice when there is no LocalStats.
  return stats ? stats->GetCharacter() : -1;
}

void CharacterPage::StoreChoiceAndApply(int choice) {
  LocalStats* stats = LocalStats::Instance();
  if (!stats) return;
  stats->SetCharacter(choice);
  stats->ResolveCharacter();
  // Respawning needs a round, so from elsewhere the choice is only stored and resolved.
  if (GameManager::Instance() && GameManager::Instance()->Round) GameRound::RespawnCharacter();
}

void CharacterPage::MarkSeen() {
  // Records how many characters are unlocked now, not which ones.
  if (LocalStats* stats = LocalStats::Instance(); stats && CharacterRoster::Instance())
    stats->SetSeenCharacters(CharacterRoster::Instance()->CountUnlocked());
}

}  // namespace game
