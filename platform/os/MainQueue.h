#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace os {

// The main thread's queue and run loop. Any thread may post work; the owner of the main thread
// (the engine's frame loop, or a test by hand) pumps it, which runs posted work in order and then
// the timers that are due. Timers are added and removed on the pumping thread only.
class MainQueue {
 public:
  using Clock = std::chrono::steady_clock;
  using TimerId = std::uint64_t;

  // The process's main queue. It is never destroyed, so late posts from other threads are safe.
  static MainQueue& Main();

  // With room for the work a busy frame posts, so that a frame's first posts allocate nothing.
  MainQueue();

  void Async(std::function<void()> task);

  // A run-loop timer that fires after `interval` seconds, and again every `interval` seconds
  // when it repeats. Fire dates that a slow pump missed are skipped, not caught up.
  TimerId AddTimer(double intervalSeconds, bool repeats, std::function<void()> fire);
  void InvalidateTimer(TimerId id);
  bool HasTimer(TimerId id) const;

  // Runs the posted work and the timers due at `now`; answers how many ran.
  std::size_t Pump(Clock::time_point now);
  std::size_t Pump() { return Pump(Clock::now()); }
  // Pumps until `done` answers true or the timeout passes, sleeping while nothing is due.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  void PumpFor(std::chrono::milliseconds duration);

  // Drops pending work and every timer (tests start from an empty queue).
  void Clear();

 private:
  struct Timer {
    Clock::time_point due;
    double interval;
    bool repeats;
    std::function<void()> fire;
  };

  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> tasks_;
  std::vector<std::function<void()>> spare_;  // empty, kept for its room
  using Timers = std::map<TimerId, Timer>;
  Timers timers_;
  // Entries of timers that ended, kept for the next timers: a store's save timer, added again
  // after every change, then allocates nothing.
  std::vector<Timers::node_type> spareTimers_;
  std::vector<TimerId> spareDue_;  // empty, kept for its room
  void KeepSpare(Timers::node_type node);
  TimerId nextTimer_ = 1;
};

}  // namespace os
