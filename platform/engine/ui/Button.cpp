#include "platform/engine/ui/Button.h"

#include "platform/engine/Engine.h"

namespace engine::ui {

Graphic* Button::hitGraphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

bool Button::Click() {
  if (IsDestroyed() || !interactable || !isActiveAndEnabled()) return false;
  // Listeners may add or remove listeners; run the ones present at the click.
  auto listeners = listeners_;
  Ref<GameObject> self(gameObject());
  Engine::ReapHold hold(Engine::Current());  // a listener may destroy this very object
  for (auto& l : listeners) {
    if (!self) break;
    l(self.get());
  }
  return true;
}

Button* EventSystem::ButtonAt(Vector2 p) {
  // The topmost graphic under the point takes the pointer, so that a panel drawn over buttons
  // keeps them from being clicked through it. Later in hierarchy order is drawn later, so on top;
  // then the higher sorting order wins.
  Graphic* top = nullptr;
  Engine::Current().ForEachObject([&](const GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (auto* g : go.GetComponents<Graphic>()) {
      if (g->IsDestroyed() || !g->isActiveAndEnabled() || !g->raycastTarget || !g->rect().Contains(p)) continue;
      if (!top || g->sortingOrder >= top->sortingOrder) top = g;
    }
  });
  if (!top) return nullptr;
  // Its button: one that names it as its hit area, else the nearest on its object or above.
  Button* owner = nullptr;
  Engine::Current().ForEachObject([&](const GameObject& go) {
    if (owner || !go.activeInHierarchy()) return;
    for (auto* b : go.GetComponents<Button>())
      if (!owner && !b->IsDestroyed() && b->targetGraphic.get() == top) owner = b;
  });
  if (!owner) {
    for (Transform* t = top->transform(); t && !owner; t = t->parent())
      for (auto* b : t->gameObject()->GetComponents<Button>())
        if (!owner && !b->IsDestroyed() && !b->targetGraphic) owner = b;
  }
  if (!owner || !owner->isActiveAndEnabled() || !owner->interactable) return nullptr;
  return owner;
}

Button* EventSystem::Click(Vector2 p) {
  Button* b = ButtonAt(p);
  if (b) b->Click();
  return b;
}

}  // namespace engine::ui
