#include "game/round/Tile.h"

#include <algorithm>

#include "game/data/LocalStats.h"
#include "game/content/LookAnimation.h"
#include "game/data/ThemeResources.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"

namespace game {

void Tile::SetParity(int parity) { SetParity(parity, VisualRoot ? ThemeResources::Instance() : nullptr); }

void Tile::SetParity(int parity, ThemeResources* theme) {
  if (!VisualRoot) return;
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

void Tile::Prefetch(const std::vector<Tile*>& tiles) {
  for (const Tile* t : tiles) {
    t->VisualRoot.Prefetch();
    for (const auto* a : {&t->AnchorNE, &t->AnchorSE, &t->AnchorSW, &t->AnchorNW}) a->Prefetch();
    t->Row.Prefetch();
    for (int k = 0; k < 2; ++k) {
      t->Looks[k].Prefetch();
      engine::Prefetch(t->renderers_[k].data(), t->renderers_[k].size() * sizeof(t->renderers_[k][0]));
    }
  }
  for (const Tile* t : tiles)
    for (int k = 0; k < 2; ++k) {
      if (const engine::Transform* look = t->Looks[k]) {
        engine::Prefetch(look->gameObject(), sizeof(engine::GameObject));
        engine::Prefetch(look->children().data(), look->children().size() * sizeof(engine::Transform*));
      }
      for (const auto& r : t->renderers_[k]) r.Prefetch();
    }
  for (const Tile* t : tiles)
    for (const auto& ref : t->Looks)
      if (const engine::Transform* look = ref) {
        const auto& parts = look->gameObject()->components();
        engine::Prefetch(parts.data(), parts.size() * sizeof(parts[0]));
        for (const engine::Transform* child : look->children()) engine::Prefetch(child, sizeof(engine::Transform));
      }
  for (const Tile* t : tiles)
    for (const auto& ref : t->Looks)
      if (const engine::Transform* look = ref) {
        for (const auto& c : look->gameObject()->components())
          engine::Prefetch(c.get(), std::max(sizeof(content::LookAnimation), sizeof(engine::Animator)));
        for (const engine::Transform* child : look->children()) engine::Prefetch(child->gameObject(), sizeof(engine::GameObject));
      }
  for (const Tile* t : tiles)
    for (const auto& ref : t->Looks)
      if (const engine::Transform* look = ref)
        for (const engine::Transform* child : look->children()) {
          const auto& parts = child->gameObject()->components();
          engine::Prefetch(parts.data(), parts.size() * sizeof(parts[0]));
        }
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
