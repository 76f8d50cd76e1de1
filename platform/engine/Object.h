#pragma once
// Base of everything the engine owns, and the weak handle through which game code keeps
// references: a handle to a destroyed object reads as null, never as a dangling pointer.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace tween {
class TweenManager;
}

namespace engine {

class Object;

namespace detail {
// Slot table shared by every engine object: a handle is valid while its slot's generation matches.
struct Slots {
  // A generation in a byte, so that the slots of objects built together (a prefab's copy) share
  // a line of the table. A slot whose generation would come round to one a handle may still hold
  // is retired instead of freed: it is never taken again.
  using Gen = std::uint8_t;
  static std::uint32_t Acquire(Object* obj);
  static void Release(std::uint32_t slot);
  // Inline: every handle read comes through here. A handle made from an object holds a slot that
  // was taken (the table never shrinks) and an odd generation (an object holds the one its slot
  // had while taken); one made from nothing holds slot 0 and generation 0, and slot 0 is never
  // taken, its generation even. Matching the generation alone tells whether the object lives.
  static bool Holds(std::uint32_t slot, std::uint32_t gen) { return table[slot] == gen; }
  static std::uint32_t Generation(std::uint32_t slot) { return gens[slot]; }
  // Of a handle's slot (see Holds).
  static void Prefetch(std::uint32_t slot) { __builtin_prefetch(table + slot); }
  // How many objects hold a slot.
  static std::size_t Taken() { return gens.empty() ? 0 : gens.size() - 1 - free.size() - retired; }

  static constexpr Gen kNever = 2;  // slot 0's generation
  static inline std::vector<Gen> gens;  // odd = live, even = free (or retired, at 0)
  static inline std::vector<std::uint32_t> free;
  static inline std::size_t retired = 0;
  // gens.data(); before the first slot is taken, a table of slot 0 alone.
  static constexpr Gen none[1] = {kNever};
  static inline const Gen* table = none;
};
}  // namespace detail

// Asks the processor to start fetching the `bytes` at `p` and reads nothing. Objects not touched
// for many frames each cost a wait on memory when read one after another; fetched first, a stage
// at a time across all of them, they cost about one wait per stage.
//
// Every line the bytes touch is fetched: each holds one of the bytes a line's length apart from
// the first, or else the last byte. Four at a time while they last, so that most fetches cost no
// loop test of their own.
inline void Prefetch(const void* p, std::size_t bytes) {
  if (!p || bytes == 0) return;
  constexpr std::size_t kLine = 64;
  const char* at = static_cast<const char*>(p);
  const char* const last = at + (bytes - 1);
  for (; last - at >= static_cast<std::ptrdiff_t>(4 * kLine); at += 4 * kLine) {
    __builtin_prefetch(at);
    __builtin_prefetch(at + kLine);
    __builtin_prefetch(at + 2 * kLine);
    __builtin_prefetch(at + 3 * kLine);
  }
  for (; at < last; at += kLine) __builtin_prefetch(at);
  __builtin_prefetch(last);
}

class Object {
 public:
  Object();
  Object(const Object&);
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique while the object lives; never reused within a run.
  int GetInstanceID() const { return instanceId_; }
  // Takes the next `count` ids as objects made now would, without making them; answers the first
  // (0 when count is 0 or less). A build used again takes the ids a fresh one would have taken.
  static int ReserveInstanceIds(int count);
  // Numbers objects from the start again, as at launch: for a new run in the same process (a
  // test's fresh engine), only while no object lives. Answers whether it did.
  static bool RestartInstanceIds();
  // While one lives, objects made take ids from a range of their own (below zero): objects built
  // ahead of need take none that a later object would have taken.
  struct AsideIds {
    AsideIds();
    ~AsideIds();
    AsideIds(const AsideIds&) = delete;
    AsideIds& operator=(const AsideIds&) = delete;
  };
  // True from the moment the engine has destroyed the object (its handles read null).
  bool IsDestroyed() const { return destroyed_; }
  // Handles taken before read null from now on, as they would once the object were destroyed,
  // while it lives on: a kept object handed out later as a new one is not the one they meant.
  // Only for an object the engine has no work pending for (awake, started, not being destroyed).
  void RenewHandles();

  std::uint32_t slot() const { return slot_; }
  std::uint32_t generation() const { return gen_; }

 private:
  friend class Engine;
  friend class ::tween::TweenManager;
  void MarkDestroyed();
  std::uint32_t slot_;
  detail::Slots::Gen gen_;
  // How many of the tween manager's tweens (not yet freed) target this object through a handle
  // that still reads it, or kSomeTweens once too many to count: a kill by target finds none
  // without reading the tweens. Handles renewed no longer read it, and it starts again at 0.
  static constexpr std::uint16_t kSomeTweens = 0xffff;
  std::uint16_t tweens_ = 0;
  int instanceId_;
  bool destroyed_ = false;
};

// Weak handle. Converts to T* (null once the object is destroyed) so it reads like a pointer.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) { Reset(o.get()); }

  T* get() const { return detail::Slots::Holds(slot_, gen_) ? ptr_ : nullptr; }
  operator T*() const { return get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // The address the handle was made from, whether or not the object still lives: tells handles
  // apart without reading the object or its slot.
  const T* address() const { return ptr_; }
  // Fetches the handle's slot and its object ahead of a read (see engine::Prefetch).
  void Prefetch() const {
    if (!ptr_) return;
    detail::Slots::Prefetch(slot_);
    engine::Prefetch(ptr_, sizeof(T));
  }

 private:
  void Reset(T* p) {
    ptr_ = p;
    if (p) {
      const Object* o = p;
      slot_ = o->slot();
      gen_ = o->generation();
    }
  }
  T* ptr_ = nullptr;
  std::uint32_t slot_ = 0;
  std::uint32_t gen_ = 0;
};

}  // namespace engine
