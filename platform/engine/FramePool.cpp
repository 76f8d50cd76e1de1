#include "platform/engine/FramePool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TC_FRAME_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TC_FRAME_POOL_ASAN 1
#endif
#endif
#ifdef TC_FRAME_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define TC_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TC_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TC_POISON(p, n) ((void)(p), (void)(n))
#define TC_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {
namespace {

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it can still be read while the thread's objects are being
// destroyed (a frame freed by a static object's destructor at exit).
struct Lists {
  FreeBlock* head[FramePool::kClasses];
  std::size_t count[FramePool::kClasses];
  std::size_t fresh;
  bool closed;
  bool draining;  // the end-of-thread hook is registered
};
thread_local constinit Lists t_lists{};

constexpr std::size_t ClassOf(std::size_t size) { return (size + FramePool::kGranule - 1) / FramePool::kGranule; }
constexpr std::size_t BytesOf(std::size_t cls) { return cls * FramePool::kGranule; }

// Empties this thread's lists when the thread ends; from then on frames bypass them.
struct Drain {
  Drain() { t_lists.draining = true; }
  ~Drain() {
    t_lists.closed = true;
    for (std::size_t c = 0; c < FramePool::kClasses; ++c) {
      while (FreeBlock* b = t_lists.head[c]) {
        TC_UNPOISON(b, BytesOf(c + 1));
        t_lists.head[c] = b->next;
        ::operator delete(b, BytesOf(c + 1));
      }
      t_lists.count[c] = 0;
    }
  }
  void Touch() {}
};
thread_local Drain t_drain;

}  // namespace

void* FramePool::Allocate(std::size_t size) {
  const std::size_t cls = ClassOf(size);
  if (cls == 0 || cls > kClasses) return ::operator new(size);
  Lists& l = t_lists;
  const std::size_t i = cls - 1;
  if (FreeBlock* b = l.head[i]) {
    TC_UNPOISON(b, BytesOf(cls));
    l.head[i] = b->next;
    --l.count[i];
    return b;
  }
  // Always the class's size, so that a block freed with either size is freed correctly.
  if (!l.closed) ++l.fresh;
  return ::operator new(BytesOf(cls));
}

void FramePool::Free(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t cls = ClassOf(size);
  if (cls == 0 || cls > kClasses) {
    ::operator delete(block, size);
    return;
  }
  Lists& l = t_lists;
  const std::size_t i = cls - 1;
  if (l.closed || l.count[i] >= kMostKept) {
    ::operator delete(block, BytesOf(cls));
    return;
  }
  if (!l.draining) t_drain.Touch();
  auto* b = static_cast<FreeBlock*>(block);
  b->next = l.head[i];
  l.head[i] = b;
  ++l.count[i];
  TC_POISON(b, BytesOf(cls));
}

std::size_t FramePool::Fresh() { return t_lists.fresh; }

std::size_t FramePool::Kept() {
  std::size_t n = 0;
  for (std::size_t c = 0; c < kClasses; ++c) n += t_lists.count[c];
  return n;
}

}  // namespace engine::detail
