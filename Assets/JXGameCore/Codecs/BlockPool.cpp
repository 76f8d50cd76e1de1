#include "Assets/JXGameCore/Codecs/BlockPool.h"

#include <atomic>
#include <mutex>
#include <vector>

#ifdef JX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace jx {

namespace {

constexpr size_t kChunkBytes = 256 * 1024;

// Lists of ended threads, and every chunk ever carved (which keeps them reachable for leak
// checkers: the pool owns them to the end). Never destroyed, so that threads ending during exit
// still find it.
struct Depot {
  std::mutex mutex;
  void* heads[BlockPool::kClasses] = {};
  std::atomic<bool> stocked{false};
  std::vector<void*> chunks;
};

Depot& TheDepot() {
  static Depot* depot = new Depot;
  return *depot;
}

thread_local char* tBump = nullptr;
thread_local char* tBumpEnd = nullptr;

}  // namespace

// Hands the ending thread's free blocks to the depot. Blocks freed on the thread after this runs
// (by later thread-local destructors) stay on its lists and are not reused: a few blocks at most.
struct BlockPoolThread {
  ~BlockPoolThread() {
    Depot& d = TheDepot();
    std::lock_guard lock(d.mutex);
    bool any = false;
    for (size_t c = 0; c < BlockPool::kClasses; ++c) {
      BlockPool::Node* head = BlockPool::tHeads[c];
      if (!head) continue;
      size_t bytes = (c + 1) * BlockPool::kGrain;
      BlockPool::Node* tail = head;
      for (;;) {
        BlockPool::Unpoison(tail, bytes);
        BlockPool::Node* next = tail->next;
        if (!next) break;
        BlockPool::Poison(tail, bytes);
        tail = next;
      }
      tail->next = static_cast<BlockPool::Node*>(d.heads[c]);
      BlockPool::Poison(tail, bytes);
      d.heads[c] = head;
      BlockPool::tHeads[c] = nullptr;
      any = true;
    }
    if (any) d.stocked.store(true, std::memory_order_release);
  }
};

void* BlockPool::Refill(size_t c) {
  // Every thread that takes blocks hands back what it holds when it ends.
  thread_local BlockPoolThread flushAtExit;
  (void)flushAtExit;
  const size_t bytes = (c + 1) * kGrain;
  Depot& d = TheDepot();
  if (d.stocked.load(std::memory_order_acquire)) {
    std::lock_guard lock(d.mutex);
    if (d.heads[c]) {
      tHeads[c] = static_cast<Node*>(d.heads[c]);
      d.heads[c] = nullptr;
      bool left = false;
      for (void* h : d.heads) left = left || h;
      d.stocked.store(left, std::memory_order_release);
    }
  }
  if (tHeads[c]) return Allocate(bytes);

  if (static_cast<size_t>(tBumpEnd - tBump) < bytes) {
    char* chunk = static_cast<char*>(::operator new(kChunkBytes));
    {
      std::lock_guard lock(d.mutex);
      d.chunks.push_back(chunk);
    }
    Poison(chunk, kChunkBytes);
    tBump = chunk;
    tBumpEnd = chunk + kChunkBytes;
  }
  void* p = tBump;
  tBump += bytes;
  Unpoison(p, bytes);
  return p;
}

#ifdef JX_POOL_ASAN
void BlockPool::Poison(void* p, size_t bytes) noexcept { ASAN_POISON_MEMORY_REGION(p, bytes); }
void BlockPool::Unpoison(void* p, size_t bytes) noexcept { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }
#endif

}  // namespace jx
