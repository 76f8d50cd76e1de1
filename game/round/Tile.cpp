#include "game/round/Tile.h"

#include <algorithm>
#include <utility>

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
    for (LookParts& p : parts_) p = {};
    LooksGeneration = generation;
  }
  VisualRoot->SetLocalScale({1, 1, 1});
  Visual = nullptr;
  const bool shown = theme && parity >= 0 && parity < static_cast<int>(theme->TileLooks.size()) && parity <= 1 &&
                     theme->TileLooks[static_cast<size_t>(parity)];
  // The look that stays shown is left on: switching it off and on again costs and changes nothing.
  for (int i = 0; i < 2; ++i)
    if (parts_[i].on && !(shown && i == parity)) {
      if (Looks[i]) Looks[i]->gameObject()->SetActive(false);
      parts_[i].on = false;
    }
  if (!shown) return;
  engine::Ref<engine::Transform>& slot = Looks[parity];
  LookParts& parts = parts_[parity];
  if (!slot) {
    slot = engine::Instantiate(*theme->TileLooks[static_cast<size_t>(parity)], VisualRoot)->transform();
    parts = {};
    parts.on = slot->gameObject()->activeSelf();
    parts.animation = slot->GetComponent<content::LookAnimation>();
    for (engine::Transform* child : slot->children())
      if (auto* r = child->GetComponent<engine::SpriteRenderer>()) {
        if (!parts.renderer) parts.renderer = r;
        else parts.more.push_back(r);
      }
  } else {
    if (parts.owedIds) engine::Object::ReserveInstanceIds(std::exchange(parts.owedIds, 0));
    if (!parts.on) {
      slot->gameObject()->SetActive(true);
      parts.on = true;
    }
    // A look that fell with its tile comes back as it was built (most were put back as the
    // tile was parked).
    if (content::LookAnimation* anim = parts.animation; anim && !anim->Restored()) anim->Restore();
  }
  slot->SetLocalPosition({0, 0, 0});
  Visual = slot;
  shownParity_ = parity;
}

void Tile::SetSortingOrder(int order) {
  if (!Visual) return;
  const LookParts& parts = parts_[shownParity_];
  if (engine::SpriteRenderer* r = parts.renderer) r->sortingOrder = order;
  for (auto& r : parts.more)
    if (r) r->sortingOrder = order;
}

void Tile::Prefetch(const std::vector<Tile*>& tiles) {
  for (const Tile* t : tiles) {
    t->VisualRoot.Prefetch();
    for (const auto* a : {&t->AnchorNE, &t->AnchorSE, &t->AnchorSW, &t->AnchorNW}) a->Prefetch();
    t->Row.Prefetch();
    for (int k = 0; k < 2; ++k) {
      t->Looks[k].Prefetch();
      t->parts_[k].animation.Prefetch();
      t->parts_[k].renderer.Prefetch();
    }
  }
}

void Tile::Parked() {
  if (!Visual) return;
  content::LookAnimation* anim = parts_[shownParity_].animation;
  if (anim && !anim->enabled() && !anim->Restored()) anim->Restore();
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
