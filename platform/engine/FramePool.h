#pragma once
// Memory of coroutine frames. A game starts a coroutine on every tap or row (a tile's crumble, a
// death effect), so frames come from free lists by size class and steady play allocates none.
//
// The lists belong to the thread that frees a frame, so a frame may be freed on any thread; each
// block is a plain allocation of its class's size, so it may also go back to the system from any
// thread. A thread's lists are emptied when it ends (the main thread's at exit); frames freed
// after that go straight back to the system. Under AddressSanitizer a block waiting for reuse is
// poisoned, so a resumed or read frame after its end is still reported.
#include <cstddef>

namespace engine::detail {

class FramePool {
 public:
  static constexpr std::size_t kGranule = 64;
  static constexpr std::size_t kClasses = 16;  // frames up to 1 KiB are pooled
  static constexpr std::size_t kMostKept = 256;  // per class and thread; more go back at once

  static void* Allocate(std::size_t size);
  // `size` is the one given to Allocate (coroutine frames are freed with their size).
  static void Free(void* block, std::size_t size) noexcept;

  // Blocks this thread has taken from the system for pooled sizes, and holds for reuse.
  static std::size_t Fresh();
  static std::size_t Kept();
};

}  // namespace engine::detail
