#pragma once
// One process-wide instance of a behaviour type: found in the loaded scenes, or created on a
// carrier object that survives scene loads. Once an instance has been destroyed (the engine
// also destroys everything at quit) the type hands out null for the rest of the process.
#include <mutex>
#include <string>

#include "platform/engine/Engine.h"

namespace jx {

// Name of a carrier object: this prefix, then the type's full name.
inline constexpr const char* kSingletonPrefix = "(singleton) ";

std::string FullTypeName(const std::type_info& type);

namespace detail {
// Test fixtures start each test from the empty state of every singleton type.
void RegisterSingletonReset(void (*reset)());
}  // namespace detail
void ResetSingletonsForTests();

template <class T>
class Singleton : public engine::MonoBehaviour {
 public:
  static T* Instance() {
    if (quitting_) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Registered();
    if (!instance_) {
      instance_ = engine::FindObjectOfType<T>();
      // More than one: hand out the first found and leave them all alone.
      if (engine::FindObjectsOfType<T>().size() > 1) return instance_.get();
      if (!instance_) {
        engine::GameObject* carrier = engine::GameObject::Create("New Game Object");
        T* component = carrier->AddComponent<T>();  // its Awake runs here
        instance_ = component;
        carrier->SetName(kSingletonPrefix + FullTypeName(typeid(T)));
        engine::DontDestroyOnLoad(carrier);
      }
    }
    return instance_.get();
  }

  static bool IsQuitting() { return quitting_; }

  void OnDestroy() override { quitting_ = true; }

 private:
  static void Registered() {
    static bool once = (detail::RegisterSingletonReset(&Reset), true);
    (void)once;
  }
  static void Reset() {
    instance_ = nullptr;
    quitting_ = false;
  }
  static inline engine::Ref<T> instance_;
  static inline std::recursive_mutex lock_;
  static inline bool quitting_ = false;
};

// Finds an instance that a scene already holds; never creates one.
template <class T>
class SceneSingleton : public engine::MonoBehaviour {
 public:
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!instance_) instance_ = engine::FindObjectOfType<T>();
    return instance_.get();
  }

 private:
  static inline engine::Ref<T> instance_;
  static inline std::recursive_mutex lock_;
};

}  // namespace jx
