#include "game/round/Tile.h"

#include <algorithm>
#include <cstring>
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

void Tile::SetParityAnyway(int parity, ThemeResources* theme) {
  if (!VisualRoot) return;
  const int generation = theme ? theme->Generation : -1;
  if (generation != LooksGeneration) {
    for (engine::Transform* child : VisualRoot->children()) engine::Destroy(child->gameObject());
    for (int i = 0; i < 2; ++i) {
      Looks[i] = Look{};
      more_[i].clear();
      on_[i] = false;
    }
    LooksGeneration = generation;
  }
  // Read once, and written only where it is not 1: the root is seldom touched otherwise, and a
  // write would take two of its lines where the read takes one.
  if (!rootUnscaled_) {
    if (!VisualRoot->unscaled()) VisualRoot->SetLocalScale({1, 1, 1});
    rootUnscaled_ = true;
  }
  Visual = nullptr;
  const bool shown = theme && parity >= 0 && parity < static_cast<int>(theme->TileLooks.size()) && parity <= 1 &&
                     theme->TileLooks[static_cast<size_t>(parity)];
  // The look that stays shown is left on: switching it off and on again costs and changes nothing.
  for (int i = 0; i < 2; ++i)
    if (on_[i] && !(shown && i == parity)) {
      if (Looks[i]) Looks[i]->gameObject()->SetActive(false);
      on_[i] = false;
    }
  if (!shown) return;
  Look& look = Looks[parity];
  if (!look) {
    engine::Transform* root =
        engine::Instantiate(*theme->TileLooks[static_cast<size_t>(parity)], VisualRoot)->transform();
    look = Look{};
    look.root_ = root;
    more_[parity].clear();
    on_[parity] = root->gameObject()->activeSelf();
    look.animation_ = root->GetComponent<content::LookAnimation>();
    for (engine::Transform* child : root->children())
      if (auto* r = child->GetComponent<engine::SpriteRenderer>()) {
        if (!look.renderer_) look.renderer_ = r;
        else more_[parity].push_back(r);
      }
    look.hasMore_ = !more_[parity].empty();
  } else {
    if (look.owedIds_) engine::Object::ReserveInstanceIds(std::exchange(look.owedIds_, 0));
    if (!on_[parity]) {
      look->gameObject()->SetActive(true);
      on_[parity] = true;
    }
    // A look that fell with its tile comes back as it was built (most were put back as the
    // tile was parked).
    if (content::LookAnimation* anim = look.animation_; anim && !anim->Restored()) anim->Restore();
  }
  look->SetLocalPosition({0, 0, 0});
  Visual = look.root_;
  shownParity_ = parity;
}

void Tile::SetMoreOrders(int order) {
  for (auto& r : more_[shownParity_])
    if (r) r->sortingOrder = order;
}

engine::Vector3 Tile::CornerPositionAnyway(Corner corner) {
  engine::Transform* anchor = Anchor(corner).get();
  if (!anchor) return {};
  engine::Transform* own = transform();
  Place& place = corners_[corner];
  // Read before, of an anchor gone since: the handle names another, and the place read stands.
  if (place.anchor != 0) return own->TransformPoint({place.x, place.y, 0.0f});
  // One placed anywhere else is read each time.
  if (anchor->parent() != own) return anchor->position();
  const engine::Vector3 at = anchor->localPosition();
  std::uint32_t z;
  std::memcpy(&z, &at.z, sizeof(z));
  if (const std::uint32_t slot = anchor->slot(); z == 0 && slot < (1u << 24)) {
    place.x = at.x;
    place.y = at.y;
    place.anchor = slot << 8 | anchor->generation();
  }
  // As anchor->position() reads it: its parent's placement of its local position.
  return own->TransformPoint(at);
}

void Tile::Prefetch(const std::vector<Tile*>& tiles, bool own) {
  if (own)
    for (const Tile* t : tiles) {
      // From the base's fields to the corners' places and PieceAnchor beside them.
      const char* from = reinterpret_cast<const char*>(t);
      engine::Prefetch(from, static_cast<size_t>(reinterpret_cast<const char*>(&t->AnchorNE) - from));
    }
  for (const Tile* t : tiles) {
    if (!t->rootUnscaled_) t->VisualRoot.Prefetch();
    if (!own) t->Row.Prefetch();  // else the pool fetched what placing writes of it
    // A parked tile is most often taken for the parity it shows (see ObjectPool::GetTile): the
    // look of that one, else of both; of its renderer, only the order.
    const int shown = t->Visual.address() ? t->shownParity_ : -1;
    for (int k = 0; k < 2; ++k) {
      if (shown >= 0 && k != shown) continue;
      const Look& look = t->Looks[k];
      look.root_.Prefetch();
      // Of the animation, only the line its restored flag shares with the base's enabled flag:
      // the base's last byte and the first after it (see LookAnimation). Its slot is most often
      // on the line of the root's, both made in one build.
      if (const char* anim = reinterpret_cast<const char*>(look.animation_.address()))
        engine::Prefetch(anim + sizeof(engine::MonoBehaviour) - 1, 2);
      if (const engine::SpriteRenderer* r = look.renderer_.address()) engine::Prefetch(&r->sortingOrder, sizeof(int));
    }
  }
}

void Tile::Parked() {
  if (!Visual) return;
  // Restored first: most parked looks were, and the look's first line (its enabled flag) is then
  // left unread.
  content::LookAnimation* anim = Looks[shownParity_].animation_;
  if (anim && !anim->Restored() && !anim->enabled()) anim->Restore();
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
