#include "game/round/Tile.h"

#include "game/data/LocalStats.h"
#include "game/content/LookAnimation.h"
#include "game/data/ThemeResources.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"

namespace game {

void Tile::SetParity(int parity) {
  if (!VisualRoot) return;
  ThemeResources* theme = ThemeResources::Instance();
  const int generation = theme ? theme->Generation : -1;
  if (generation != LooksGeneration) {
    for (engine::Transform* child : VisualRoot->children()) engine::Destroy(child->gameObject());
    Looks[0] = Looks[1] = nullptr;
    LooksGeneration = generation;
  }
  VisualRoot->SetLocalScale({1, 1, 1});
  Visual = nullptr;
  const bool shown = theme && parity >= 0 && parity < static_cast<int>(theme->TileLooks.size()) && parity <= 1 &&
                     theme->TileLooks[static_cast<size_t>(parity)];
  // The look that stays shown is left on: switching it off and on again costs and changes nothing.
  for (int i = 0; i < 2; ++i)
    if (Looks[i] && !(shown && i == parity)) Looks[i]->gameObject()->SetActive(false);
  if (!shown) return;
  engine::Ref<engine::Transform>& slot = Looks[parity];
  if (!slot) {
    slot = engine::Instantiate(*theme->TileLooks[static_cast<size_t>(parity)], VisualRoot)->transform();
    renderers_[parity].clear();
    for (engine::Transform* child : slot->children())
      if (auto* r = child->GetComponent<engine::SpriteRenderer>()) renderers_[parity].push_back(r);
  } else {
    slot->gameObject()->SetActive(true);
    // A look that fell with its tile comes back as it was built.
    if (auto* anim = slot->GetComponent<content::LookAnimation>()) anim->Restore();
  }
  slot->SetLocalPosition({0, 0, 0});
  Visual = slot;
  shownParity_ = parity;
}

void Tile::SetSortingOrder(int order) {
  if (!Visual) return;
  for (auto& r : renderers_[shownParity_])
    if (r) r->sortingOrder = order;
}

void Tile::PlayFall() {
  if (!Visual) return;
  auto* anim = Visual->GetComponent<engine::Animator>();
  if (!anim) return;
  LocalStats* stats = LocalStats::Instance();
  const int theme = stats ? stats->get_Theme() : 0;
  anim->SetTrigger(theme == 2 || theme == 7 ? kFallTriggerAlt : kFallTrigger);
}

}  // namespace game
