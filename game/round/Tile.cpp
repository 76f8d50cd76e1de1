#include "game/round/Tile.h"

#include "game/data/LocalStats.h"
#include "game/data/ThemeResources.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SpriteRenderer.h"

namespace game {

void Tile::SetParity(int parity) {
  if (!VisualRoot) return;
  for (engine::Transform* child : VisualRoot->children()) engine::Destroy(child->gameObject());
  VisualRoot->SetLocalScale({1, 1, 1});
  Visual = nullptr;
  ThemeResources* theme = ThemeResources::Instance();
  if (!theme || parity < 0 || parity >= static_cast<int>(theme->TileLooks.size())) return;
  const engine::Prefab* look = theme->TileLooks[static_cast<size_t>(parity)];
  if (!look) return;
  engine::GameObject* v = engine::Instantiate(*look, VisualRoot);
  v->transform()->SetLocalPosition({0, 0, 0});
  Visual = v->transform();
}

void Tile::SetSortingOrder(int order) {
  if (!Visual) return;
  for (engine::Transform* child : Visual->children())
    if (auto* r = child->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = order;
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
