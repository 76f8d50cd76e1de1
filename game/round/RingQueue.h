#pragma once
#include <cstddef>
#include <type_traits>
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
  // A slot left holds a value of nothing (T()) where that frees anything; one of a trivially
  // destructible type is left as it is, as nothing reads it before it is written again.
  void pop_front() {
    const size_t head = head_;
    Vacate(head);
    head_ = (head + 1) & mask_;
    --size_;
  }
  // Removes the i-th from the front, the others keeping their order; cheap near the front.
  T Take(size_t i) {
    // The ring read once: the moves below could otherwise be taken to change it.
    T* const slots = slots_.data();
    const size_t head = head_, mask = mask_;
    size_t at = (head + i) & mask;
    T taken = std::move(slots[at]);
    for (; i > 0; --i) {
      const size_t before = (at - 1) & mask;
      slots[at] = std::move(slots[before]);
      at = before;
    }
    Vacate(head);
    head_ = (head + 1) & mask;
    --size_;
    return taken;
  }
  void pop_back() {
    Vacate(Slot(size_ - 1));
    --size_;
  }
  // Room for `n` without growing: a queue whose working size is known ahead takes it at once.
  void reserve(size_t n) {
    size_t capacity = slots_.empty() ? 16 : slots_.size();
    while (capacity < n) capacity *= 2;
    if (capacity != slots_.size()) Grow(capacity);
  }
  void clear() {
    if constexpr (std::is_trivially_destructible_v<T>) size_ = 0;
    while (!empty()) pop_back();
    head_ = 0;
  }

 private:
  // The capacity is a power of two, and mask_ one less.
  size_t Slot(size_t i) const { return (head_ + i) & mask_; }
  void Vacate(size_t slot) {
    if constexpr (!std::is_trivially_destructible_v<T>) slots_[slot] = T();
  }
  void Grow(size_t capacity) {
    std::vector<T> next(capacity);
    for (size_t i = 0; i < size_; ++i) next[i] = std::move(slots_[Slot(i)]);
    slots_.swap(next);
    head_ = 0;
    mask_ = capacity - 1;
  }

  std::vector<T> slots_;
  size_t mask_ = 0;
  size_t head_ = 0;
  size_t size_ = 0;
};

}  // namespace game
