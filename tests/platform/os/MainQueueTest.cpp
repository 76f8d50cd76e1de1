/*
 * Checks a queue that takes work from several threads and runs it on the thread that pumps it,
 * along with the timers that fire from the same pump. Most timer tests hand Pump a time of their
 * own instead of sleeping, so they run at once and can jump far ahead. The counts Pump returns and
 * the recorded order show which tasks each pump took.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/os/MainQueue.h"

namespace {

using namespace std::chrono_literals;
using Clock = os::MainQueue::Clock;

TEST(MainQueue, RunsPostedWorkInOrderOnThePumpingThread) {
  os::MainQueue queue;
  std::vector<int> order;
  const auto pumping = std::this_thread::get_id();
  std::atomic<bool> otherThreadRanHere{false};
  queue.Async([&] { order.push_back(1); });
  // Joining before the pump fixes the order: task 2 is certainly posted, and posted after task 1.
  std::thread([&] {
    queue.Async([&] {
      order.push_back(2);
      otherThreadRanHere = std::this_thread::get_id() == pumping;
    });
  }).join();
  EXPECT_TRUE(order.empty()) << "nothing runs before the pump";
  EXPECT_EQ(queue.Pump(), 2u);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(otherThreadRanHere);
}

// Work posted while the queue runs, and a pump from inside a task, run each task once, in order.
TEST(MainQueue, WorkPostedOrPumpedFromATaskRunsOnceInOrder) {
  os::MainQueue queue;
  std::vector<int> order;
  for (int round = 0; round < 3; ++round) {
    queue.Async([&] {
      order.push_back(1);
      queue.Async([&] { order.push_back(3); });
      queue.Pump();  // runs 3 now
      queue.Async([&] { order.push_back(4); });
    });
    queue.Async([&] { order.push_back(2); });
    // The count covers tasks 1 and 2. Task 3 ran in the nested pump and is not counted here, and
    // task 4, posted while this pump was running, waits for the next one.
    EXPECT_EQ(queue.Pump(), 2u);
    EXPECT_EQ(queue.Pump(), 1u);
    EXPECT_EQ(queue.Pump(), 0u);
  }
  EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 4, 1, 3, 2, 4, 1, 3, 2, 4}));
}

TEST(MainQueue, RepeatingTimerFiresOncePerPumpAndSkipsMissedDates) {
  os::MainQueue queue;
  int fired = 0;
  const auto start = Clock::now();
  const auto id = queue.AddTimer(5.0, true, [&] { ++fired; });
  queue.Pump(start + 4s);
  EXPECT_EQ(fired, 0);
  // The timer is added a moment after `start` is read, so its date lies slightly past start + 5 s;
  // the extra millisecond covers that gap.
  queue.Pump(start + 5s + 1ms);
  EXPECT_EQ(fired, 1);
  // A pump 30 s late fires once, not six times.
  queue.Pump(start + 36s);
  EXPECT_EQ(fired, 2);
  // The late firing keeps the timer on its 5 s grid: after the pump at 36 s the next date is 40 s,
  // not 41 s, so 39 s is still too early.
  queue.Pump(start + 39s);
  EXPECT_EQ(fired, 2);
  queue.Pump(start + 40s + 1ms);
  EXPECT_EQ(fired, 3);
  EXPECT_TRUE(queue.HasTimer(id));
  queue.InvalidateTimer(id);
  queue.Pump(start + 100s);
  EXPECT_EQ(fired, 3);
}

TEST(MainQueue, OneShotTimerEndsAndATimerMayStopItself) {
  os::MainQueue queue;
  int once = 0, self = 0;
  const auto start = Clock::now();
  const auto oneShot = queue.AddTimer(1.0, false, [&] { ++once; });
  // The id is captured by reference because it is known only once AddTimer returns; the callback
  // first runs in a pump, after the assignment.
  os::MainQueue::TimerId selfId = 0;
  selfId = queue.AddTimer(1.0, true, [&] {
    ++self;
    queue.InvalidateTimer(selfId);
  });
  queue.Pump(start + 2s);
  queue.Pump(start + 4s);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(self, 1);
  EXPECT_FALSE(queue.HasTimer(oneShot));
  EXPECT_FALSE(queue.HasTimer(selfId));
}

// Ended timers leave room for the next ones: each new timer is its own, and what an ended one
// held is let go.
TEST(MainQueue, ATimerAddedAfterOthersEndedIsItsOwn) {
  os::MainQueue queue;
  auto held = std::make_shared<int>(0);
  const auto fired = queue.AddTimer(0.5, false, [held] { ++*held; });
  queue.Pump(Clock::now() + 1s);
  EXPECT_EQ(*held, 1);
  // The callback owns a copy of `held`, so a count of 1 shows that the callback itself was
  // destroyed.
  EXPECT_EQ(held.use_count(), 1) << "a timer that fired lets go of what it held";
  const auto cancelled = queue.AddTimer(0.5, false, [held] { ++*held; });
  queue.InvalidateTimer(cancelled);
  EXPECT_EQ(held.use_count(), 1) << "so does one that was cancelled";

  int later = 0;
  const auto next = queue.AddTimer(0.5, false, [&later] { ++later; });
  EXPECT_NE(next, fired);
  EXPECT_NE(next, cancelled);
  queue.InvalidateTimer(fired);  // long gone: the new timer stays
  queue.InvalidateTimer(cancelled);
  EXPECT_TRUE(queue.HasTimer(next));
  EXPECT_FALSE(queue.HasTimer(fired));
  queue.Pump(Clock::now() + 1s);
  queue.Pump(Clock::now() + 2s);
  EXPECT_EQ(later, 1);
  EXPECT_EQ(*held, 1);
}

TEST(MainQueue, PumpUntilWakesForWorkFromAnotherThread) {
  os::MainQueue queue;
  std::atomic<bool> done{false};
  std::thread worker([&] { queue.Async([&] { done = true; }); });
  EXPECT_TRUE(queue.PumpUntil([&] { return done.load(); }, 2000ms));
  // The join must be reached even when the wait fails, because destroying a joinable thread ends
  // the program; that is why the check above is an EXPECT and not an ASSERT.
  worker.join();
  EXPECT_FALSE(queue.PumpUntil([] { return false; }, 20ms));
}

}  // namespace
