#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/BlockPool.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"

namespace jx {
namespace {

const char* const kDocument = R"({"a":[1,2,{"b":"a text longer than fifteen bytes","c":[[],{}]}],"d":{"e":null}})";

// Trees built on threads that then end, and dropped on another: every block comes back to a list
// that some thread reuses, and the sanitizers see no use after free and no leak.
TEST(BlockPoolTest, ValuesBuiltOnOneThreadAreDroppedOnAnother) {
  const Value expected = ServerJson::Decode(kDocument);
  std::vector<Value> built(8);
  std::vector<std::thread> workers;
  for (size_t i = 0; i < built.size(); ++i) {
    workers.emplace_back([&built, i] {
      for (int round = 0; round < 50; ++round) {
        Value v = ServerJson::Decode(kDocument);
        Value amf = Amf3::Deserialize(Amf3::Serialize(v));
        if (round == 49) built[i] = std::move(v);
      }
    });
  }
  for (auto& w : workers) w.join();
  for (const Value& v : built) EXPECT_EQ(v, expected);
  std::thread dropper([&built] { built.clear(); });
  dropper.join();
  EXPECT_EQ(ServerJson::Decode(kDocument), expected);
}

// A thread that ends hands its free blocks on: the next thread reuses them before it carves new
// memory, so threads that come and go do not grow the pool.
TEST(BlockPoolTest, AnEndedThreadsBlocksAreReused) {
  constexpr size_t kBytes = 48;
  constexpr int kCount = 200;
  std::set<void*> freed;
  std::thread first([&freed] {
    std::vector<void*> blocks;
    for (int i = 0; i < kCount; ++i) blocks.push_back(BlockPool::Allocate(kBytes));
    for (void* p : blocks) {
      freed.insert(p);
      BlockPool::Free(p, kBytes);
    }
  });
  first.join();
  int reused = 0;
  std::thread second([&freed, &reused] {
    std::vector<void*> blocks;
    for (int i = 0; i < kCount; ++i) blocks.push_back(BlockPool::Allocate(kBytes));
    for (void* p : blocks) reused += freed.count(p) ? 1 : 0;
    for (void* p : blocks) BlockPool::Free(p, kBytes);
  });
  second.join();
  EXPECT_EQ(reused, kCount);
}

}  // namespace
}  // namespace jx
