#include "platform/engine/Camera.h"

#include "platform/engine/Engine.h"

namespace engine {

namespace {
Ref<Camera> cachedMain;
// GameObject::tagChanges() when the kept camera's tag was last found to be the main one's.
std::uint64_t cachedTags = 0;
}

// Asked for many times a frame: the last answer is kept while it still qualifies. Its tag is
// compared again only after some tag has changed.
Camera* Camera::main() {
  if (Camera* c = cachedMain.get(); c && c->enabled() && c->gameObject()->activeInHierarchy() &&
                                    (cachedTags == GameObject::tagChanges() || c->gameObject()->CompareTag("MainCamera"))) {
    cachedTags = GameObject::tagChanges();
    return c;
  }
  Camera* found = nullptr;
  Engine::Current().ForEachObject([&](const GameObject& go) {
    if (found || !go.activeInHierarchy() || !go.CompareTag("MainCamera")) return;
    if (auto* c = go.GetComponent<Camera>(); c && c->enabled()) found = c;
  });
  cachedMain = found;
  cachedTags = GameObject::tagChanges();
  return found;
}

Vector2 Camera::WorldToScreenPoint(Vector3 world, int w, int h) const {
  Vector3 c = transform()->position();
  float unit = h / (2.0f * orthographicSize);  // pixels per world unit
  return {w * 0.5f + (world.x - c.x) * unit, h * 0.5f + (world.y - c.y) * unit};
}

Vector3 Camera::ScreenToWorldPoint(Vector2 s, int w, int h) const {
  Vector3 c = transform()->position();
  float unit = h / (2.0f * orthographicSize);
  return {c.x + (s.x - w * 0.5f) / unit, c.y + (s.y - h * 0.5f) / unit, 0};
}

}  // namespace engine
