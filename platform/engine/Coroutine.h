#pragma once
// Coroutines of behaviours as C++20 coroutines. A coroutine is a function returning IEnumerator
// whose body waits with `co_yield nullptr` (next frame), `co_yield WaitForSeconds(s)` (game time)
// or `co_yield someCoroutine` (until another coroutine ends); `co_return` ends it.
#include <coroutine>
#include <cstdint>
#include <cstddef>
#include <exception>
#include <utility>

#include "platform/engine/FramePool.h"

namespace engine {

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};

// Handle of a running coroutine, as StartCoroutine gives it; id 0 means none.
struct Coroutine {
  std::uint64_t id = 0;
  bool operator==(const Coroutine&) const = default;
};

class IEnumerator {
 public:
  enum class Wait { None, NextFrame, Seconds, Other };

  struct promise_type {
    Wait wait = Wait::None;
    float seconds = 0;
    std::uint64_t other = 0;
    std::exception_ptr error;

    static void* operator new(std::size_t size) { return detail::FramePool::Allocate(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FramePool::Free(frame, size); }

    IEnumerator get_return_object() {
      return IEnumerator(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    std::suspend_always yield_value(std::nullptr_t) noexcept {
      wait = Wait::NextFrame;
      return {};
    }
    std::suspend_always yield_value(WaitForSeconds w) noexcept {
      wait = Wait::Seconds;
      seconds = w.seconds;
      return {};
    }
    std::suspend_always yield_value(Coroutine c) noexcept {
      wait = Wait::Other;
      other = c.id;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  IEnumerator() = default;
  explicit IEnumerator(Handle h) : h_(h) {}
  IEnumerator(IEnumerator&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  IEnumerator& operator=(IEnumerator&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  IEnumerator(const IEnumerator&) = delete;
  ~IEnumerator() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

}  // namespace engine
