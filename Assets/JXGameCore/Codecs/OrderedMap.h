#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
  using const_iterator = typename std::vector<Entry>::const_iterator;
  using iterator = typename std::vector<Entry>::iterator;

  size_t Count() const { return entries_.size(); }
  bool Empty() const { return entries_.empty(); }
  void Reserve(size_t n) { entries_.reserve(n); }
  void Clear() {
    entries_.clear();
    index_.clear();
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
        entries_.reserve(more.size());
        for (auto& [name, value] : more) entries_.emplace_back(std::string(std::move(name)), std::move(value));
        return;
      }
    }
    for (auto& [name, value] : more) Set(std::string(std::move(name)), std::move(value));
  }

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
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    return static_cast<uint32_t>(h);
  }

  // Equal names have equal tags: the length and the first eight bytes.
  static uint64_t Tag(std::string_view key) {
    uint64_t w = 0;
    std::memcpy(&w, key.data(), key.size() < 8 ? key.size() : 8);
    return w ^ (uint64_t{key.size()} * 0x9E3779B97F4A7C15ull);
  }

  // Small maps search linearly and never look at the hash.
  uint32_t HashIfIndexed(std::string_view key) const { return index_.empty() ? 0 : Hash(key); }

  size_t Locate(std::string_view key, uint32_t h) const {
    if (index_.empty()) {
      for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string& k = entries_[i].first;
        if (k.size() == key.size() && std::string_view(k) == key) return i;
      }
      return kMissing;
    }
    size_t mask = index_.size() - 1;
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
    if (!index_.empty()) {
      if (entries_.size() * 2 > index_.size()) Grow(index_.size() * 2);
      Insert(h, entries_.size() - 1);
    } else if (entries_.size() >= kIndexFrom) {
      Grow(kIndexFrom * 4);
      for (size_t e = 0; e < entries_.size(); ++e) Insert(Hash(entries_[e].first), e);
    }
  }

  void Insert(uint32_t h, size_t entry) {
    size_t mask = index_.size() - 1;
    size_t slot = h & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = (uint64_t{h} << 32) | (entry + 1);
  }

  // Slots keep each entry's hash, so growing never hashes a name again.
  void Grow(size_t slots) {
    std::vector<uint64_t> old = std::move(index_);
    index_.assign(slots, 0);
    for (uint64_t e : old) {
      if (e != 0) Insert(static_cast<uint32_t>(e >> 32), (e & 0xFFFFFFFFu) - 1);
    }
  }

  std::vector<Entry> entries_;
  std::vector<uint64_t> index_;  // hash << 32 | (entry number + 1), 0 = free; a power of two long
};

}  // namespace jx
