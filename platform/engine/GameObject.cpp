#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
  components_.reserve(4);
}

GameObject::~GameObject() {
  // Components go first, while the object they point to still exists.
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  Engine::Current().ForEachObject([&](const GameObject& go) {
    if (!found && go.activeInHierarchy_ && go.name_ == name) found = const_cast<GameObject*>(&go);
  });
  return found;
}

void GameObject::Attach(std::unique_ptr<Component> c, bool behaviour) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  Engine::SceneChanged();
  components_.push_back(std::move(c));
  Retag(components_.size() - 1);
  if (behaviour) Engine::Current().ComponentAdded(*static_cast<MonoBehaviour*>(raw));
}

void GameObject::Retag(std::size_t from) {
  for (std::size_t i = from > 0 ? from : 1; i <= kTagged; ++i) {
    tagged_[i - 1] = i < components_.size() && !components_[i]->IsDestroyed()
                         ? Tagged{components_[i]->type_, components_[i].get()}
                         : Tagged{};
    const auto bit = static_cast<std::uint8_t>(1u << (i - 1));
    if (tagged_[i - 1].type && tagged_[i - 1].type->behaviour)
      behaviours_ |= bit;
    else
      behaviours_ &= static_cast<std::uint8_t>(~bit);
  }
  if (components_.size() > kTagged + 1) behaviours_ |= kMoreBehaviours;
}

void GameObject::Unsettle(const Component& c) {
  for (std::size_t i = 0; i < kTagged; ++i)
    if (tagged_[i].component == &c) {
      behaviours_ |= static_cast<std::uint8_t>(1u << i);
      return;
    }
  behaviours_ |= kMoreBehaviours;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on || IsDestroyed()) return;
  activeSelf_ = on;
  Transform* p = transform_->parent();
  RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::ChangeActive() {
  const bool now = !activeInHierarchy_;
  activeInHierarchy_ = now;
  Engine::SceneChanged();
  // An object without behaviours has no lifecycle to run.
  if (behaviours_) Engine::Current().ActivationChanged(*this, now);
  // Most objects toggled are leaves: the walk of the children stays out of their way.
  if (transform_->childCount() != 0) RefreshChildren();
}

void GameObject::RefreshChildren() {
  const auto children = transform_->children();
  // Handlers may change the hierarchy; walk a copy, kept on one stack that the nested calls share
  // so that toggling a subtree allocates nothing once the stack has grown. Few children at a
  // time: stored one by one rather than through a copy's call.
  Engine& engine = Engine::Current();
  std::vector<Transform*>& stack = engine.activationStack_;
  const std::uint64_t calls = engine.handlerCalls_;
  const size_t base = stack.size();
  for (Transform* child : children) stack.push_back(child);
  const size_t end = stack.size();
  struct Pop {
    std::vector<Transform*>& s;
    size_t to;
    ~Pop() { s.resize(to); }
  } pop{stack, base};
  for (size_t i = base; i < end; ++i) {
    Transform* k = stack[i];
    // Where no handler has run since the copy, it is still this one's child.
    if (engine.handlerCalls_ == calls || k->parent() == transform_) k->gameObject()->RefreshActive(activeInHierarchy_);
  }
}

}  // namespace engine
