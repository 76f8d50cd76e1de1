#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/BlockPool.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"
#include "Hex.h"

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

// A decode builds its tree in the thread's arena. Parts taken out of it live on after the tree is
// dropped and the arena has built other trees since, can still grow, and may end on another thread.
TEST(BlockPoolTest, PartsOfADecodedTreeOutliveItAndStayMutableOnAnotherThread) {
  auto document = [] {
    Value inner = Value::MakeObject();
    inner.AsObject()->Set("t", Value("a text longer than fifteen bytes"));
    inner.AsObject()->Set("n", Value(int32_t{7}));
    auto list = std::make_shared<Amf3Array>(3000);  // enough to span several arena chunks
    for (size_t i = 0; i < list->DenseCount(); ++i) {
      Value item = Value::MakeObject();
      item.AsObject()->Set("i", Value(static_cast<int32_t>(i)));
      list->SetDense(i, item);
    }
    Value root = Value::MakeObject();
    root.AsObject()->Set("inner", inner);
    root.AsObject()->Set("list", Value(list));
    return Amf3::Serialize(root);
  }();

  Value root = Amf3::Deserialize(document);
  Value inner = root.AsObject()->Get("inner");
  Value last = root.AsObject()->GetArray("list")->GetDense(2999);
  Value text = inner.AsObject()->Get("t");
  root = Value();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Amf3::Deserialize(document).AsObject()->Count(), 2u);

  std::thread other([&] {
    EXPECT_EQ(inner.AsObject()->GetString("t"), "a text longer than fifteen bytes");
    for (int i = 0; i < 100; ++i) inner.AsObject()->Set("m" + std::to_string(i), Value(int32_t{i}));
    EXPECT_EQ(inner.AsObject()->Count(), 102u);
    EXPECT_EQ(last.AsObject()->GetInt("i"), 2999);
    EXPECT_EQ(text.AsText(), "a text longer than fifteen bytes");
    inner = Value();
    last = Value();
    text = Value();
  });
  other.join();

  // An object read twice by reference is one object: a change through one copy shows in the other.
  Value twice = Amf3::Deserialize(test::FromHex("0905010a0b0103610401010a00"));
  const Amf3Array& pair = *twice.AsAmf3Array();
  ASSERT_EQ(pair.GetDenseObject(0), pair.GetDenseObject(1));
  pair.GetDenseObject(0)->Set("b", Value(true));
  EXPECT_TRUE(pair.GetDenseObject(1)->Get("b").AsBool());
}

// Lists and maps count their holders themselves: copies made and dropped on several threads at
// once, and the last one dropped on yet another, free each container once, after its last use.
TEST(BlockPoolTest, ListsAndMapsSharedAcrossThreadsAreFreedOnceByTheirLastHolder) {
  Value root = ServerJson::Decode(R"({"list":[1,2,{"a":[3,4]}],"map":{"k":"a text longer than fifteen bytes"}})");
  Value list = root.Entries().Get("list");
  Value map = root.Entries().Get("map");
  root = Value();
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&list, &map] {
      for (int i = 0; i < 2000; ++i) {
        Value a = list;
        Value b = map;
        Value nested = a.Items()[2];
        EXPECT_EQ(nested.Entries().Get("a").Items().size(), 2u);
        EXPECT_EQ(b.Entries().Get("k").AsText(), "a text longer than fifteen bytes");
      }
    });
  }
  for (auto& w : workers) w.join();

  // A copy is the same container: a change through one shows through the other.
  Value copy = list;
  copy.Items().push_back(Value(5.0));
  map.Entries().Set("added", Value(true));
  EXPECT_EQ(list.Items().size(), 4u);
  EXPECT_TRUE(Value(map).Entries().Get("added").AsBool());
  copy = Value();

  std::thread last([&list, &map] {
    list.Items()[2].Entries().Set("b", Value(6.0));
    list = Value();
    map = Value();
  });
  last.join();
  EXPECT_TRUE(list.IsNull());
}

}  // namespace
}  // namespace jx
