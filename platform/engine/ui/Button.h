#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/ui/Graphic.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

// A clickable element. Listeners receive the button's own object.
class Button : public MonoBehaviour {
 public:
  using Listener = std::function<void(GameObject*)>;
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the hit area; default: the Graphic on the same object

  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  // Runs the listeners when the button is active, enabled and interactable; true when it did.
  bool Click();
  Graphic* hitGraphic() const;

 private:
  std::vector<Listener> listeners_;
};

// Routes pointer clicks on the canvas to the topmost button under the point.
struct EventSystem {
  // Canvas units. The topmost raycast-target graphic under the point takes the click, and its
  // button gets it (one naming it as hit area, else the nearest on its object or above); a point
  // outside every button, or on a graphic over one, does nothing. Returns the clicked button, or
  // null.
  static Button* Click(Vector2 canvasPoint);
  static Button* ButtonAt(Vector2 canvasPoint);
};

}  // namespace engine::ui
