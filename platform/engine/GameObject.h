#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Transform.h"

namespace engine {

// dynamic_cast<T*>(c) for a live or destroyed component c (not null), the same answer: for a
// component type T, from what the first cast of a component of c's exact type to T found, kept
// with that type, without walking the bases again.
template <class T> T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T> && requires(Component* p) { static_cast<T*>(p); }) {
    if (detail::ComponentType* const type = c->type_) {
      const void* const tag = &detail::kCastTag<T>;
      for (std::size_t i = 0; i < detail::ComponentType::kCasts; ++i)
        if (type->castTo[i] == tag) return type->castIs[i] ? static_cast<T*>(c) : nullptr;
      T* const t = dynamic_cast<T*>(c);
      const std::size_t at = type->nextCast++ % detail::ComponentType::kCasts;
      type->castTo[at] = tag;
      type->castIs[at] = t != nullptr;
      return t;
    }
  }
  return dynamic_cast<T*>(c);
}

// An object of the scene: a name, a tag, an active flag, a transform and its components.
// The engine owns every game object; create them with Create.
class GameObject : public Object {
 public:
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  // The first active object of that name, as the engine's Find does.
  static GameObject* Find(std::string_view name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) {
    tag_ = std::move(t);
    ++tagChanges_;
  }
  // Moves on at every SetTag: what was found by its tag still has it while this stays.
  static std::uint64_t tagChanges() { return tagChanges_; }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  Transform* transform() const { return transform_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    raw->type_ = TypeOf<T>();
    raw->behaviour_ = std::is_base_of_v<MonoBehaviour, T>;
    Attach(std::move(c), std::is_base_of_v<MonoBehaviour, T>);
    return raw;
  }

  template <class T> T* GetComponent() const {
    // Most lookups ask for the exact type: find it without a cast first, the transform (always
    // the first) and the few after it from what is kept here without reading the components.
    if constexpr (std::is_same_v<T, Transform>)
      if (transform_ && !transform_->IsDestroyed()) return transform_;
    const detail::ComponentType* const tag = TypeOf<T>();
    for (std::size_t i = 0; i < kTagged; ++i)
      if (tagged_[i].type == tag) return static_cast<T*>(tagged_[i].component);
    for (std::size_t i = kTagged + 1; i < components_.size(); ++i)
      if (const auto& c = components_[i]; c->type_ == tag && !c->IsDestroyed()) return static_cast<T*>(c.get());
    if constexpr (!std::is_final_v<T>)
      for (auto& c : components_)
        if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object and its descendants in hierarchy order; inactive ones only when asked.
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    Collect(transform_, includeInactive, [&](Component* c) {
      if (auto* t = ComponentCast<T>(c)) out.push_back(t);
    });
    return out;
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    Collect(transform_, includeInactive, [&](Component* c) {
      if (!found) found = ComponentCast<T>(c);
    });
    return found;
  }
  template <class T> T* GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  using CloneFn = std::unique_ptr<Component> (*)(const Component&);
  template <class T> static constexpr CloneFn Cloner() {
    if constexpr (std::is_copy_constructible_v<T>)
      return [](const Component& c) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(c));
      };
    else
      return nullptr;
  }

  template <class T> static constexpr bool EnableHandlers() {
    if constexpr (!std::is_base_of_v<MonoBehaviour, T>)
      return false;
    else if constexpr (requires { &T::OnEnable; &T::OnDisable; })
      return !std::is_same_v<decltype(&T::OnEnable), void (MonoBehaviour::*)()> ||
             !std::is_same_v<decltype(&T::OnDisable), void (MonoBehaviour::*)()>;
    else
      return true;  // hidden or overloaded: taken to answer them
  }
  template <class T> static detail::ComponentType* TypeOf() {
    static constinit detail::ComponentType type{Cloner<T>(), std::is_base_of_v<MonoBehaviour, T>, EnableHandlers<T>()};
    return &type;
  }
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c, bool behaviour);
  template <class F> static void Collect(Transform* t, bool includeInactive, F&& f) {
    GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy_) return;
    for (auto& c : go->components_)
      if (!c->IsDestroyed()) f(c.get());
    for (Transform* child : t->children()) Collect(child, includeInactive, f);
  }
  // Brings activeInHierarchy up to date under a parent that is (or is not) active in the
  // hierarchy; most calls find it already so.
  void RefreshActive(bool parentActive) {
    if ((activeSelf_ && parentActive) != activeInHierarchy_) ChangeActive();
  }
  void ChangeActive();
  [[gnu::noinline]] void RefreshChildren();
  // Brings tagged_ up to date from components_[from] on, and behaviours_ with it: those it
  // changes are visited again.
  void Retag(std::size_t from);
  // A behaviour of this object started a coroutine: it is visited again.
  void Unsettle(const Component& c);

  // What play reads comes first, beside the base's own fields (the flags in the room it leaves),
  // so that an object not touched for a while costs one line for them; the names come last.
  //
  // The behaviours an activation or deactivation visits: bit i for the one in tagged_[i],
  // kMoreBehaviours for any past those. Zero, as for an object without behaviours: no visit.
  // A tagged one's bit is cleared where a visit finds it settled, which nothing but a coroutine
  // of its own undoes (see Engine::Settled).
  std::uint8_t behaviours_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  Transform* transform_ = nullptr;
  // The exact type and the component of each of the first ones after the transform
  // (tagged_[i] for components_[i + 1]), both null for one destroyed and past the end: a lookup
  // or an activation finds them here without reading the list's own storage. Before the list,
  // beside the flags: an activation of an object whose components are all tagged reads nothing
  // of the list.
  static constexpr std::size_t kTagged = 4;
  struct Tagged {
    const detail::ComponentType* type = nullptr;
    Component* component = nullptr;
  };
  Tagged tagged_[kTagged] = {};
  static constexpr std::uint8_t kMoreBehaviours = 1u << kTagged;
  std::vector<std::unique_ptr<Component>> components_;
  std::uint32_t index_ = 0;  // its place in the engine's list of objects
  bool dontDestroyOnLoad_ = false;
  bool pendingDestroy_ = false;
  std::string name_;
  std::string tag_ = "Untagged";
  static inline std::uint64_t tagChanges_ = 0;
};

inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
