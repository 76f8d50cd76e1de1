#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Assets/JXGameCore/Codecs/BlockPool.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"

namespace jx {

// A map from texts to values that enumerates in order of first insertion; setting an existing name
// replaces its value in place. Small maps search linearly; from kIndexFrom entries on, a hash index
// keeps inserts and look-ups constant-time so that hostile input with many members cannot go
// quadratic.
template <class V>
class OrderedMap {
 public:
  using Entry = std::pair<std::string, V>;
  using const_iterator = typename std::vector<Entry, PoolAllocator<Entry>>::const_iterator;
  using iterator = typename std::vector<Entry, PoolAllocator<Entry>>::iterator;

  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Reserve(size_t n) { entries_.reserve(n); }
  void Clear() {
    entries_.clear();
    index_.Clear();
  }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const Entry& At(size_t i) const { return entries_[i]; }

  bool Contains(std::string_view key) const { return Locate(key, HashIfIndexed(key)) != kMissing; }
  const V* Find(std::string_view key) const {
    size_t i = Locate(key, HashIfIndexed(key));
    return i == kMissing ? nullptr : &entries_[i].second;
  }
  V* Find(std::string_view key) {
    size_t i = Locate(key, HashIfIndexed(key));
    return i == kMissing ? nullptr : &entries_[i].second;
  }
  const V& Get(std::string_view key) const {
    if (const V* v = Find(key)) return *v;
    throw CodecError(CodecError::Kind::KeyNotFound, "no member named \"" + std::string(key) + "\"");
  }

  // Sets or replaces; gives the stored value.
  V& Set(std::string key, V value) {
    uint32_t h = HashIfIndexed(key);
    size_t i = Locate(key, h);
    if (i != kMissing) {
      entries_[i].second = std::move(value);
      return entries_[i].second;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    Appended(h);
    return entries_.back().second;
  }
  // Sets each pair of name (a text or a view) and value in turn, exactly as Set would (a repeated
  // name replaces in place), moving from them. A small map filled at once checks names against
  // each other by a cheap tag first.
  template <class K>
  void SetAll(std::vector<std::pair<K, V>>& more) {
    if (entries_.empty() && more.size() < kIndexFrom) {
      uint64_t tags[kIndexFrom];
      bool unique = true;
      for (size_t i = 0; i < more.size() && unique; ++i) {
        tags[i] = Tag(more[i].first);
        for (size_t j = 0; j < i; ++j) {
          if (tags[j] == tags[i] && std::string_view(more[j].first) == std::string_view(more[i].first)) {
            unique = false;
            break;
          }
        }
      }
      if (unique) {
        if constexpr (std::is_same_v<K, std::string>) {
          entries_.assign(std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
        } else {
          entries_.reserve(more.size());
          for (auto& [name, value] : more) entries_.emplace_back(std::string(std::move(name)), std::move(value));
        }
        return;
      }
    }
    if (entries_.empty() && more.size() >= kIndexFrom) {
      // Big from the start: index at once, so that no name is searched linearly.
      entries_.reserve(more.size());
      size_t slots = kIndexFrom * 4;
      while (slots < more.size() * 2) slots *= 2;
      Grow(slots);
    }
    for (auto& [name, value] : more) Set(std::string(std::move(name)), std::move(value));
  }

  // Fills an empty map with n entries whose names the caller knows to be distinct (a decoder that
  // checked them): entry(i) gives the i-th name, its value (moved from) and the name's HashName, so
  // that a big map builds its index without hashing a name again.
  struct Distinct {
    std::string_view name;
    V& value;
    uint32_t hash;
  };
  template <class F>
  void AssignDistinct(size_t n, F&& entry) {
    if (!entries_.empty()) {
      for (size_t i = 0; i < n; ++i) {
        Distinct d = entry(i);
        Set(std::string(d.name), std::move(d.value));
      }
      return;
    }
    entries_.reserve(n);
    if (n >= kIndexFrom) {
      size_t slots = kIndexFrom * 4;
      while (slots < n * 2) slots *= 2;
      index_.Assign(slots);
    }
    for (size_t i = 0; i < n; ++i) {
      Distinct d = entry(i);
      entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(d.name),
                            std::forward_as_tuple(std::move(d.value)));
      if (!index_.Empty()) Insert(d.hash, i);
    }
  }

  // The hash the index keys a name by.
  static uint32_t HashName(std::string_view key) { return Hash(key); }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  static constexpr size_t kMissing = static_cast<size_t>(-1);
  // Below this many entries a linear search (lengths first) beats hashing.
  static constexpr size_t kIndexFrom = 32;

  // Eight bytes at a time, multiply and fold.
  static uint32_t Hash(std::string_view key) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
    const char* p = key.data();
    size_t n = key.size();
    while (n >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * 0xFF51AFD7ED558CCDull;
      h ^= h >> 32;
      p += 8;
      n -= 8;
    }
    uint64_t w = 0;
    if (n) std::memcpy(&w, p, n);  // an empty view may have no bytes at all
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return static_cast<uint32_t>(h);
  }

  // Equal names have equal tags: the length and the first and last bytes (fixed loads, no copy).
  static uint64_t Tag(std::string_view key) {
    if (key.empty()) return 0;
    auto first = static_cast<unsigned char>(key.front());
    auto last = static_cast<unsigned char>(key.back());
    return uint64_t{key.size()} | (uint64_t{first} << 48) | (uint64_t{last} << 56);
  }

  // Small maps search linearly and never look at the hash.
  uint32_t HashIfIndexed(std::string_view key) const { return index_.Empty() ? 0 : Hash(key); }

  size_t Locate(std::string_view key, uint32_t h) const {
    if (index_.Empty()) {
      for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string& k = entries_[i].first;
        if (k.size() == key.size() && std::string_view(k) == key) return i;
      }
      return kMissing;
    }
    size_t mask = index_.Size() - 1;
    for (size_t slot = h & mask;; slot = (slot + 1) & mask) {
      uint64_t e = index_[slot];
      if (e == 0) return kMissing;
      if (static_cast<uint32_t>(e >> 32) == h && std::string_view(entries_[(e & 0xFFFFFFFFu) - 1].first) == key) {
        return (e & 0xFFFFFFFFu) - 1;
      }
    }
  }

  // Indexes the entry just appended (h is its hash when the map was indexed already), hashing all
  // at once when the map grows big enough to need it.
  void Appended(uint32_t h) {
    if (!index_.Empty()) {
      if (entries_.size() * 2 > index_.Size()) Grow(index_.Size() * 2);
      Insert(h, entries_.size() - 1);
    } else if (entries_.size() >= kIndexFrom) {
      Grow(kIndexFrom * 4);
      for (size_t e = 0; e < entries_.size(); ++e) Insert(Hash(entries_[e].first), e);
    }
  }

  void Insert(uint32_t h, size_t entry) {
    size_t mask = index_.Size() - 1;
    size_t slot = h & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = (uint64_t{h} << 32) | (entry + 1);
  }

  // Slots keep each entry's hash, so growing never hashes a name again.
  void Grow(size_t slots) {
    Index old = std::move(index_);
    index_.Assign(slots);
    for (size_t i = 0; i < old.Size(); ++i) {
      uint64_t e = old[i];
      if (e != 0) Insert(static_cast<uint32_t>(e >> 32), (e & 0xFFFFFFFFu) - 1);
    }
  }

  // The slots, hash << 32 | (entry number + 1) with 0 free, a power of two of them; none at all
  // for a small map. One pointer wide, to a pooled block that starts with the count, so that the
  // many small maps of a tree carry one word for it.
  class Index {
   public:
    Index() noexcept = default;
    Index(const Index& other) {
      if (other.Empty()) return;
      Assign(other.Size());
      std::memcpy(slots_ + 1, other.slots_ + 1, other.Size() * sizeof(uint64_t));
    }
    Index(Index&& other) noexcept : slots_(std::exchange(other.slots_, nullptr)) {}
    Index& operator=(Index other) noexcept {
      std::swap(slots_, other.slots_);
      return *this;
    }
    ~Index() { Clear(); }

    bool Empty() const { return slots_ == nullptr; }
    size_t Size() const { return slots_ ? slots_[0] : 0; }
    uint64_t& operator[](size_t i) { return slots_[i + 1]; }
    uint64_t operator[](size_t i) const { return slots_[i + 1]; }
    // n free slots in place of any there were.
    void Assign(size_t n) {
      uint64_t* fresh = PoolAllocator<uint64_t>().allocate(n + 1);
      fresh[0] = n;
      std::memset(fresh + 1, 0, n * sizeof(uint64_t));
      Clear();
      slots_ = fresh;
    }
    void Clear() noexcept {
      if (!slots_) return;
      PoolAllocator<uint64_t>().deallocate(slots_, slots_[0] + 1);
      slots_ = nullptr;
    }

   private:
    uint64_t* slots_ = nullptr;
  };

  std::vector<Entry, PoolAllocator<Entry>> entries_;
  Index index_;
};

}  // namespace jx
