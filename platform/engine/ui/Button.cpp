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
  for (auto& l : listeners) {
    if (!self) break;
    l(self.get());
  }
  return true;
}

Button* EventSystem::ButtonAt(Vector2 p) {
  // Later in hierarchy order is drawn later, so on top; then the higher sorting order wins.
  Button* best = nullptr;
  int bestOrder = 0;
  Engine::Current().ForEachObject([&](const GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (auto* b : go.GetComponents<Button>()) {
      if (!b->isActiveAndEnabled() || !b->interactable) continue;
      Graphic* g = b->hitGraphic();
      if (!g || !g->isActiveAndEnabled() || !g->raycastTarget || !g->rect().Contains(p)) continue;
      if (!best || g->sortingOrder >= bestOrder) {
        best = b;
        bestOrder = g->sortingOrder;
      }
    }
  });
  return best;
}

Button* EventSystem::Click(Vector2 p) {
  Button* b = ButtonAt(p);
  if (b) b->Click();
  return b;
}

}  // namespace engine::ui
