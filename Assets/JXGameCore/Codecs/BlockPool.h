#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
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
// A decoder opens an ArenaScope while it builds a tree: the thread's blocks then come from its
// arena, chunks carved in allocation order with no list to pop, so that the tree lies in the order
// it is built and later walked. Freeing an arena block only counts it; a chunk goes back to the
// general allocator once every block carved from it is freed, on whichever thread that happens.
//
// Under AddressSanitizer free blocks stay poisoned, so a use after free is still reported.
class BlockPool {
 public:
  static constexpr size_t kGrain = 16;
  static constexpr size_t kLargest = 4096;
  static constexpr size_t kClasses = kLargest / kGrain;
  // Pool and arena chunks alike are this long and aligned to it, so that a block finds its chunk's
  // header from its address.
  static constexpr size_t kChunkBytes = 64 * 1024;

  // While one is open (they nest), this thread's blocks come from its arena.
  class ArenaScope {
   public:
    ArenaScope() noexcept { ++tArenaDepth; }
    ~ArenaScope() { --tArenaDepth; }
    ArenaScope(const ArenaScope&) = delete;
    ArenaScope& operator=(const ArenaScope&) = delete;
  };

  static void* Allocate(size_t bytes) {
    size_t c = (bytes + kGrain - 1) / kGrain - 1;  // bytes == 0 wraps round to the large path
    if (c >= kClasses) return ::operator new(bytes);
    if (tArenaDepth) {
      size_t size = (c + 1) * kGrain;
      char* p = tArenaBump;
      if (static_cast<size_t>(tArenaEnd - p) < size) return ArenaRefill(c);
      tArenaBump = p + size;
      ++tArenaBlocks;
      Unpoison(p, size);
      return p;
    }
    Node* n = tHeads[c];
    if (!n) return Refill(c);
    Unpoison(n, (c + 1) * kGrain);
    tHeads[c] = n->next;
    return n;
  }

  // The same, with the arena's common case inline: for the reader's blocks, made by the thousand.
  [[gnu::always_inline]] static void* AllocateInline(size_t bytes) {
    if (tArenaDepth) {
      const size_t size = (bytes + kGrain - 1) & ~(kGrain - 1);
      char* p = tArenaBump;
      if (size - 1 < kLargest && static_cast<size_t>(tArenaEnd - p) >= size) {  // bytes == 0 wraps round
        tArenaBump = p + size;
        ++tArenaBlocks;
        Unpoison(p, size);
        return p;
      }
    }
    return Allocate(bytes);
  }

  static void Free(void* p, size_t bytes) noexcept {
    size_t c = (bytes + kGrain - 1) / kGrain - 1;
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    Chunk* chunk = ChunkOf(p);
    if (chunk->arena) {
      Poison(p, (c + 1) * kGrain);
      // Frees come in runs within one chunk (a tree is dropped in about the order it was built):
      // count them here and settle with the chunk once the run ends.
      if (chunk == tFreedChunk) {
        ++tFreedBlocks;
      } else {
        FreeToArena(chunk);
      }
      return;
    }
    Node* n = static_cast<Node*>(p);
    n->next = tHeads[c];
    tHeads[c] = n;
    Poison(n, (c + 1) * kGrain);
  }

  // Settles this thread's counts of arena blocks freed, so that chunks whose blocks are all free
  // go back at once (a thread does so by itself at its next run of frees, and when it ends).
  static void SettleArenaFrees() noexcept;

 private:
  struct Node {
    Node* next;
  };
  // The first bytes of every chunk. An arena chunk's count of live blocks starts at kOpen, for the
  // blocks not yet counted while the arena carves from it; frees subtract, and so does the arena,
  // kOpen less the blocks it carved, when it moves on. Whoever takes it to zero frees the chunk.
  struct alignas(64) Chunk {
    std::atomic<int64_t> live;
    bool arena;
    Chunk* nextSpare;
  };
  static constexpr int64_t kOpen = int64_t{1} << 40;
  // Emptied arena chunks a thread keeps for its next trees, which then build in memory still warm
  // in the caches rather than in whatever the general allocator hands out: up to 4 MiB, about
  // what one large document takes.
  static constexpr int kSpareChunks = 64;
  friend struct BlockPoolThread;

  static Chunk* ChunkOf(void* p) noexcept {
    return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t{kChunkBytes - 1});
  }
  static Chunk* NewChunk(bool arena);
  static void* Refill(size_t c);
  static void* ArenaRefill(size_t c);
  static void FreeToArena(Chunk* chunk) noexcept;
  static void Release(Chunk* chunk, int64_t blocks) noexcept;
  static void DeleteChunk(Chunk* chunk) noexcept;
  static void Poison(void* p, size_t bytes) noexcept;
  static void Unpoison(void* p, size_t bytes) noexcept;

  // Constant-initialised, so that other files reach them without a thread-local init check.
  static constinit inline thread_local Node* tHeads[kClasses] = {};
  static constinit inline thread_local int tArenaDepth = 0;
  static constinit inline thread_local char* tArenaBump = nullptr;
  static constinit inline thread_local char* tArenaEnd = nullptr;
  static constinit inline thread_local int64_t tArenaBlocks = 0;  // carved from the current chunk
  static constinit inline thread_local Chunk* tFreedChunk = nullptr;
  static constinit inline thread_local int64_t tFreedBlocks = 0;  // freed into it, not yet settled
  static constinit inline thread_local Chunk* tSpare = nullptr;
  static constinit inline thread_local int tSpareCount = 0;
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
