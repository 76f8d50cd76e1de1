#include "platform/os/MainQueue.h"

#include <algorithm>

namespace os {

MainQueue& MainQueue::Main() {
  static MainQueue* queue = new MainQueue;  // leaked on purpose: threads may post at exit
  return *queue;
}

MainQueue::MainQueue() {
  constexpr std::size_t kTaskRoom = 64, kDueRoom = 16;
  tasks_.reserve(kTaskRoom);
  spare_.reserve(kTaskRoom);
  spareDue_.reserve(kDueRoom);
  // Entries for the first timers too: the stores' first save timers then allocate nothing.
  constexpr std::size_t kFirstTimers = 4;
  Timers made;
  while (spareTimers_.size() < kFirstTimers) KeepSpare(made.extract(made.try_emplace(spareTimers_.size()).first));
}

void MainQueue::Async(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  posted_.notify_all();
}

MainQueue::TimerId MainQueue::AddTimer(double intervalSeconds, bool repeats,
                                       std::function<void()> fire) {
  std::lock_guard lock(mutex_);
  const auto step = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(std::max(intervalSeconds, 0.0)));
  const TimerId id = nextTimer_++;
  Timer timer{Clock::now() + step, intervalSeconds, repeats, std::move(fire)};
  if (spareTimers_.empty()) {
    timers_.emplace(id, std::move(timer));
  } else {
    Timers::node_type node = std::move(spareTimers_.back());
    spareTimers_.pop_back();
    node.key() = id;
    node.mapped() = std::move(timer);
    timers_.insert(std::move(node));
  }
  return id;
}

void MainQueue::KeepSpare(Timers::node_type node) {
  constexpr std::size_t kMostSpare = 16;
  if (node.empty() || spareTimers_.size() >= kMostSpare) return;
  node.mapped().fire = nullptr;
  if (spareTimers_.capacity() == 0) spareTimers_.reserve(kMostSpare);
  spareTimers_.push_back(std::move(node));
}

void MainQueue::InvalidateTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  KeepSpare(timers_.extract(id));
}

bool MainQueue::HasTimer(TimerId id) const {
  std::lock_guard lock(mutex_);
  return timers_.count(id) != 0;
}

std::size_t MainQueue::Pump(Clock::time_point now) {
  // The queue takes the spare list in place of the one it hands over, so that posting keeps
  // reusing the same two lists (a task that pumps again just finds no spare).
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    tasks.swap(tasks_);
    tasks_.swap(spare_);
  }
  std::size_t ran = 0;
  for (auto& task : tasks) {
    task();
    ++ran;
  }

  // Collect the due timers first: a timer's work may add or remove timers.
  // The list of due timers is a kept one too (a timer's work that pumps again makes its own).
  std::vector<TimerId> due;
  {
    std::lock_guard lock(mutex_);
    due.swap(spareDue_);
    for (const auto& [id, timer] : timers_)
      if (timer.due <= now) due.push_back(id);
  }
  for (TimerId id : due) {
    std::function<void()> fire;
    {
      std::lock_guard lock(mutex_);
      auto it = timers_.find(id);
      if (it == timers_.end()) continue;
      Timer& timer = it->second;
      if (timer.repeats && timer.interval > 0) {
        fire = timer.fire;
        const auto step = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(timer.interval));
        while (timer.due <= now) timer.due += step;
      } else {
        Timers::node_type node = timers_.extract(it);
        fire = std::move(node.mapped().fire);
        KeepSpare(std::move(node));
      }
    }
    fire();
    ++ran;
  }
  tasks.clear();
  due.clear();
  {
    std::lock_guard lock(mutex_);
    if (tasks.capacity() > spare_.capacity()) spare_.swap(tasks);
    if (due.capacity() > spareDue_.capacity()) spareDue_.swap(due);
  }
  return ran;
}

bool MainQueue::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  while (true) {
    Pump();
    if (done()) return true;
    const auto now = Clock::now();
    if (now >= end) return false;
    std::unique_lock lock(mutex_);
    auto wake = std::min(end, now + std::chrono::milliseconds(5));
    for (const auto& [id, timer] : timers_) wake = std::min(wake, timer.due);
    posted_.wait_until(lock, wake, [this] { return !tasks_.empty(); });
  }
}

void MainQueue::PumpFor(std::chrono::milliseconds duration) {
  PumpUntil([] { return false; }, duration);
}

void MainQueue::Clear() {
  std::lock_guard lock(mutex_);
  tasks_.clear();
  timers_.clear();
}

}  // namespace os
