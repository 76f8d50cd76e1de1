#pragma once
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace jx {

// Small blocks for the value model's shared containers and tables. A decoded document is tens of
// thousands of blocks built in one burst and often freed in another, which the general allocator
// serves through its slowest paths (coalescing on free, consolidating on the next burst).
//
// Each thread keeps a free list per size class (multiples of kGrain up to kLargest; larger blocks
// go to operator new). A block may be freed on any thread: it joins that thread's lists, which is
// sound because the pool never gives memory back (chunks live until the process ends, so its size
// is the peak of pooled blocks ever live). A thread that ends hands its lists to a shared depot,
// from which threads refill before they carve new chunks.
//
// Under AddressSanitizer free blocks stay poisoned, so a use after free is still reported.
class BlockPool {
 public:
  static constexpr size_t kGrain = 16;
  static constexpr size_t kLargest = 4096;
  static constexpr size_t kClasses = kLargest / kGrain;

  static void* Allocate(size_t bytes) {
    size_t c = (bytes + kGrain - 1) / kGrain - 1;  // bytes == 0 wraps round to the large path
    if (c >= kClasses) return ::operator new(bytes);
    Node* n = tHeads[c];
    if (!n) return Refill(c);
    Unpoison(n, (c + 1) * kGrain);
    tHeads[c] = n->next;
    return n;
  }

  static void Free(void* p, size_t bytes) noexcept {
    size_t c = (bytes + kGrain - 1) / kGrain - 1;
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    Node* n = static_cast<Node*>(p);
    n->next = tHeads[c];
    tHeads[c] = n;
    Poison(n, (c + 1) * kGrain);
  }

 private:
  struct Node {
    Node* next;
  };
  friend struct BlockPoolThread;

  static void* Refill(size_t c);
  static void Poison(void* p, size_t bytes) noexcept;
  static void Unpoison(void* p, size_t bytes) noexcept;

  // Constant-initialised, so that other files reach it without a thread-local init check.
  static constinit inline thread_local Node* tHeads[kClasses] = {};
};

#if defined(__SANITIZE_ADDRESS__)
#define JX_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JX_POOL_ASAN 1
#endif
#endif
#ifndef JX_POOL_ASAN
inline void BlockPool::Poison(void*, size_t) noexcept {}
inline void BlockPool::Unpoison(void*, size_t) noexcept {}
#endif

// The standard allocator interface over BlockPool, for allocate_shared and containers. Stateless:
// any instance frees what any other allocated.
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= BlockPool::kGrain, "pooled blocks are aligned to the grain only");
  using value_type = T;

  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(BlockPool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }

  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

// A shared block (control block and object in one) from the pool.
template <class T, class... Args>
std::shared_ptr<T> MakePooled(Args&&... args) {
  return std::allocate_shared<T>(PoolAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace jx
