#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class GameObject;
class Transform;
class Component;

namespace detail {
// What the engine keeps of a component's exact type: one per type, its address the type's tag.
struct ComponentType {
  // Copies the component for Instantiate; null when its type cannot be copied.
  std::unique_ptr<Component> (*clone)(const Component&) = nullptr;
  // A MonoBehaviour, and one whose type may answer OnEnable or OnDisable (any override of either
  // in it or a base between, or one that cannot be told): an activation calls only those.
  bool behaviour = false;
  bool enableHandlers = false;
  // Whether a component of this exact type is one of another type, for the last few types asked
  // (see ComponentCast): learned from the first cast of each, so that looking up a component by a
  // base type reads these rather than walking the type's bases every time. The engine's objects
  // live on one thread.
  static constexpr std::size_t kCasts = 4;
  const void* castTo[kCasts] = {};
  bool castIs[kCasts] = {};
  std::uint8_t nextCast = 0;
};
// A tag per type for the casts above.
template <class T> inline constexpr char kCastTag = 0;
}  // namespace detail

// Something attached to a game object. Owned by its object.
class Component : public Object {
 public:
  Component() = default;
  Component(const Component& o) : Object(o), behaviour_(o.behaviour_), type_(o.type_) {}
  ~Component() override = default;

  GameObject* gameObject() const { return gameObject_; }
  // Inline, defined with GameObject (include GameObject.h to call it): read all the time.
  inline Transform* transform() const;
  const std::string& name() const;

  template <class T> T* GetComponent() const;
  template <class T> friend T* ComponentCast(Component* c);
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 private:
  friend class GameObject;
  friend class Engine;
  // First, in the room the base leaves after its own fields: it shares their line.
  bool behaviour_ = false;  // a MonoBehaviour: the engine's lifecycle walks test this, not a cast
  // Its exact type, for lookups without a cast, and how to copy it. Kept here rather than in a
  // list beside the components so that adding one costs no allocation of its own. Before the
  // object, so that the object and what the subclasses read most sit together.
  detail::ComponentType* type_ = nullptr;
  GameObject* gameObject_ = nullptr;
};

}  // namespace engine
