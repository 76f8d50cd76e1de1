#include "Assets/JXGameCore/Codecs/BlockPool.h"

#include <atomic>
#include <mutex>
#include <vector>

#ifdef JX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace jx {

namespace {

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
// Set once the thread's arena is wound up: later arena frees settle at once, later allocations
// come from the pool.
thread_local bool tArenaEnded = false;

}  // namespace

// Hands the ending thread's free blocks to the depot. Blocks freed on the thread after this runs
// (by later thread-local destructors) stay on its lists and are not reused: a few blocks at most.
// Lets go of the arena chunk it carves from and settles the arena blocks it freed.
struct BlockPoolThread {
  ~BlockPoolThread() {
    BlockPool::SettleArenaFrees();
    if (BlockPool::tArenaEnd) {
      BlockPool::Release(BlockPool::ChunkOf(BlockPool::tArenaEnd - 1), BlockPool::kOpen - BlockPool::tArenaBlocks);
      BlockPool::tArenaBump = BlockPool::tArenaEnd = nullptr;
    }
    tArenaEnded = true;
    while (BlockPool::Chunk* spare = BlockPool::tSpare) {
      BlockPool::tSpare = spare->nextSpare;
      BlockPool::DeleteChunk(spare);
    }
    BlockPool::tSpareCount = 0;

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

namespace {

// Every thread that takes blocks, or holds arena frees, hands back what it holds when it ends.
void WatchThreadEnd() {
  thread_local BlockPoolThread flushAtExit;
  (void)flushAtExit;
}

}  // namespace

void* BlockPool::Refill(size_t c) {
  WatchThreadEnd();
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
    Chunk* chunk = NewChunk(false);
    {
      std::lock_guard lock(d.mutex);
      d.chunks.push_back(chunk);
    }
    tBump = reinterpret_cast<char*>(chunk + 1);
    tBumpEnd = reinterpret_cast<char*>(chunk) + kChunkBytes;
  }
  void* p = tBump;
  tBump += bytes;
  Unpoison(p, bytes);
  return p;
}

BlockPool::Chunk* BlockPool::NewChunk(bool arena) {
  if (arena && tSpare) {
    Chunk* chunk = tSpare;
    tSpare = chunk->nextSpare;
    --tSpareCount;
    chunk->live.store(kOpen, std::memory_order_relaxed);
    return chunk;  // its blocks are poisoned still
  }
  void* memory = ::operator new(kChunkBytes, std::align_val_t(kChunkBytes));
  Chunk* chunk = new (memory) Chunk;
  chunk->live.store(kOpen, std::memory_order_relaxed);
  chunk->arena = arena;
  chunk->nextSpare = nullptr;
  Poison(chunk + 1, kChunkBytes - sizeof(Chunk));
  return chunk;
}

void* BlockPool::ArenaRefill(size_t c) {
  if (tArenaEnded) {
    // Thread-local destructors that still build: from the pool, as outside a scope.
    int depth = tArenaDepth;
    tArenaDepth = 0;
    void* p = Allocate((c + 1) * kGrain);
    tArenaDepth = depth;
    return p;
  }
  WatchThreadEnd();
  if (tArenaEnd) Release(ChunkOf(tArenaEnd - 1), kOpen - tArenaBlocks);
  Chunk* chunk = NewChunk(true);
  tArenaBump = reinterpret_cast<char*>(chunk + 1);
  tArenaEnd = reinterpret_cast<char*>(chunk) + kChunkBytes;
  tArenaBlocks = 0;
  return Allocate((c + 1) * kGrain);
}

void BlockPool::FreeToArena(Chunk* chunk) noexcept {
  SettleArenaFrees();
  if (tArenaEnded) {
    Release(chunk, 1);
    return;
  }
  WatchThreadEnd();
  tFreedChunk = chunk;
  tFreedBlocks = 1;
}

void BlockPool::SettleArenaFrees() noexcept {
  Chunk* chunk = tFreedChunk;
  if (!chunk) return;
  tFreedChunk = nullptr;
  Release(chunk, tFreedBlocks);
  tFreedBlocks = 0;
}

void BlockPool::Release(Chunk* chunk, int64_t blocks) noexcept {
  // Release so that this thread's last reads of its blocks come before the chunk is freed, acquire
  // so that every other thread's do.
  if (chunk->live.fetch_sub(blocks, std::memory_order_acq_rel) != blocks) return;
  if (!tArenaEnded && tSpareCount < kSpareChunks) {
    chunk->nextSpare = tSpare;
    tSpare = chunk;
    ++tSpareCount;
    return;
  }
  DeleteChunk(chunk);
}

void BlockPool::DeleteChunk(Chunk* chunk) noexcept {
  Unpoison(chunk, kChunkBytes);
  chunk->~Chunk();
  ::operator delete(static_cast<void*>(chunk), std::align_val_t(kChunkBytes));
}

#ifdef JX_POOL_ASAN
void BlockPool::Poison(void* p, size_t bytes) noexcept { ASAN_POISON_MEMORY_REGION(p, bytes); }
void BlockPool::Unpoison(void* p, size_t bytes) noexcept { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }
#endif

}  // namespace jx
