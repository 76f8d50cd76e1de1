#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace game {

// A first-in first-out queue in one ring of slots that only grows: cycling objects through a pool
// at a steady size allocates nothing (a deque allocates a block every few dozen pushes).
template <class T>
class RingQueue {
 public:
  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

  T& operator[](size_t i) { return slots_[Slot(i)]; }
  const T& operator[](size_t i) const { return slots_[Slot(i)]; }
  T& front() { return slots_[head_]; }
  const T& front() const { return slots_[head_]; }
  T& back() { return slots_[Slot(size_ - 1)]; }
  const T& back() const { return slots_[Slot(size_ - 1)]; }

  // Front to back.
  template <class Queue, class Item>
  class Iterator {
   public:
    Iterator(Queue* queue, size_t i) : queue_(queue), i_(i) {}
    Item& operator*() const { return (*queue_)[i_]; }
    Item* operator->() const { return &(*queue_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    Queue* queue_;
    size_t i_;
  };
  Iterator<RingQueue, T> begin() { return {this, 0}; }
  Iterator<RingQueue, T> end() { return {this, size_}; }
  Iterator<const RingQueue, const T> begin() const { return {this, 0}; }
  Iterator<const RingQueue, const T> end() const { return {this, size_}; }

  void push_back(T value) {
    if (size_ == slots_.size()) Grow(slots_.empty() ? 16 : slots_.size() * 2);
    slots_[Slot(size_)] = std::move(value);
    ++size_;
  }
  void pop_front() {
    slots_[head_] = T();
    head_ = Slot(1);
    --size_;
  }
  // Removes the i-th from the front, the others keeping their order; cheap near the front.
  T Take(size_t i) {
    T taken = std::move(slots_[Slot(i)]);
    for (; i > 0; --i) slots_[Slot(i)] = std::move(slots_[Slot(i - 1)]);
    pop_front();
    return taken;
  }
  void pop_back() {
    slots_[Slot(size_ - 1)] = T();
    --size_;
  }
  // Room for `n` without growing: a queue whose working size is known ahead takes it at once.
  void reserve(size_t n) {
    size_t capacity = slots_.empty() ? 16 : slots_.size();
    while (capacity < n) capacity *= 2;
    if (capacity != slots_.size()) Grow(capacity);
  }
  void clear() {
    while (!empty()) pop_back();
    head_ = 0;
  }

 private:
  // The capacity is a power of two.
  size_t Slot(size_t i) const { return (head_ + i) & (slots_.size() - 1); }
  void Grow(size_t capacity) {
    std::vector<T> next(capacity);
    for (size_t i = 0; i < size_; ++i) next[i] = std::move(slots_[Slot(i)]);
    slots_.swap(next);
    head_ = 0;
  }

  std::vector<T> slots_;
  size_t head_ = 0;
  size_t size_ = 0;
};

}  // namespace game
