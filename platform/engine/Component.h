#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to a game object. Owned by its object.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o), typeTag_(o.typeTag_), clone_(o.clone_), behaviour_(o.behaviour_) {}
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  const void* typeTag_ = nullptr;  // identifies the exact type, for lookups without a cast
  // Copies the component for Instantiate; null when its type cannot be copied. Kept here rather
  // than in a list beside the components so that adding one costs no allocation of its own.
  std::unique_ptr<Component> (*clone_)(const Component&) = nullptr;
  bool behaviour_ = false;  // a MonoBehaviour: the engine's lifecycle walks test this, not a cast
};

}  // namespace engine
