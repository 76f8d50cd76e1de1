#pragma once
#include <memory>

namespace kuv {

// The SDK's process-wide objects: made by the first getInstance, never locked (the main thread
// makes them at launch). releaseInstance drops the object so that tests start each case from the
// state of a fresh process.
template <class T>
class KuvSingleton {
 public:
  static T& getInstance() {
    auto& s = slot();
    if (!s) s.reset(new T);
    return *s;
  }
  static void releaseInstance() { slot().reset(); }
  static bool hasInstance() { return slot() != nullptr; }

 private:
  static std::unique_ptr<T>& slot() {
    static std::unique_ptr<T> instance;
    return instance;
  }
};

}  // namespace kuv
