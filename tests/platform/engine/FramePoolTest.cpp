#include <array>
#include <thread>

#include "EngineFixture.h"
#include "platform/engine/FramePool.h"
#include "platform/engine/GameObject.h"

using namespace engine;
using engine::detail::FramePool;
using testing_support::EngineTest;

namespace {

// Starts a short coroutine every frame, as a tile's crumble or a death effect does per tap.
struct EveryFrame : MonoBehaviour {
  int ended = 0, bigEnded = 0;
  IEnumerator Short(float seconds) {
    co_yield WaitForSeconds(seconds);
    ++ended;
  }
  IEnumerator Big() {
    std::array<char, 4096> scratch{};  // larger than any pooled class
    scratch[0] = 1;
    co_yield nullptr;
    bigEnded += scratch[0];
  }
  void Update() override { StartCoroutine(Short(0.05f)); }
};

IEnumerator Counting(int& n) {
  ++n;
  co_yield nullptr;
  ++n;
}

TEST_F(EngineTest, CoroutinesStartedEveryFrameReuseTheirFramesOnceWarm) {
  auto* b = GameObject::Create("co")->AddComponent<EveryFrame>();
  Frames(30);
  const size_t fresh = FramePool::Fresh();
  Frames(300);
  EXPECT_GE(b->ended, 290);
  EXPECT_EQ(FramePool::Fresh(), fresh);
  EXPECT_GT(FramePool::Kept(), 0u);

  b->StartCoroutine(b->Big());
  Frames(2);
  EXPECT_EQ(b->bigEnded, 1);
}

// A frame may end on another thread, and a thread's kept frames go when it ends (LSan watches).
TEST(FramePool, FramesFreedOnOtherThreadsAndAtTheirEnd) {
  int n = 0;
  IEnumerator made = Counting(n);
  std::thread([made = std::move(made)]() mutable {
    IEnumerator drop = std::move(made);
    int m = 0;
    for (int i = 0; i < 10; ++i) {
      IEnumerator own = Counting(m);
      auto h = own.Release();
      h.resume();
      h.resume();
      EXPECT_TRUE(h.done());
      h.destroy();
    }
    EXPECT_EQ(m, 20);
    EXPECT_EQ(FramePool::Fresh(), 1u);  // one frame, reused nine times
  }).join();
  EXPECT_EQ(n, 0);  // never resumed
}

}  // namespace
