#pragma once
#include <atomic>
#include <memory>
#include <mutex>

namespace kuv {

// The SDK's process-wide objects, made by the first getInstance. Creation is locked, because
// the analytics worker reaches some of them from its own thread; once made, an instance is
// handed out without a lock. The instance is destroyed at the end of the process.
// releaseInstance drops the object so that tests start each case from the state of a fresh
// process (only while no other thread uses it).
template <class T>
class KuvSingleton {
 public:
  static T& getInstance() {
    auto& s = slot();
    if (T* p = s.ready.load(std::memory_order_acquire)) return *p;
    std::lock_guard lock(s.mutex);
    if (!s.owned) {
      s.owned.reset(new T);
      s.ready.store(s.owned.get(), std::memory_order_release);
    }
    return *s.owned;
  }
  static void releaseInstance() {
    auto& s = slot();
    std::unique_ptr<T> gone;
    {
      std::lock_guard lock(s.mutex);
      s.ready.store(nullptr, std::memory_order_release);
      gone = std::move(s.owned);
    }
  }
  static bool hasInstance() { return slot().ready.load(std::memory_order_acquire) != nullptr; }

 private:
  struct Slot {
    std::mutex mutex;
    std::atomic<T*> ready{nullptr};
    std::unique_ptr<T> owned;
  };
  static Slot& slot() {
    static Slot s;
    return s;
  }
};

}  // namespace kuv
