#pragma once
#include <cstdint>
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

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const Entry& At(size_t i) const { return entries_[i]; }

  bool Contains(std::string_view key) const { return Locate(key) != kMissing; }
  const V* Find(std::string_view key) const {
    size_t i = Locate(key);
    return i == kMissing ? nullptr : &entries_[i].second;
  }
  V* Find(std::string_view key) {
    size_t i = Locate(key);
    return i == kMissing ? nullptr : &entries_[i].second;
  }
  const V& Get(std::string_view key) const {
    if (const V* v = Find(key)) return *v;
    throw CodecError(CodecError::Kind::KeyNotFound, "no member named \"" + std::string(key) + "\"");
  }

  // Sets or replaces; gives the stored value.
  V& Set(std::string key, V value) {
    size_t i = Locate(key);
    if (i != kMissing) {
      entries_[i].second = std::move(value);
      return entries_[i].second;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    if (!index_.empty()) {
      if ((entries_.size() + 1) * 2 > index_.size()) {
        Rebuild(index_.size() * 2);
      } else {
        Insert(entries_.size() - 1);
      }
    } else if (entries_.size() >= kIndexFrom) {
      Rebuild(64);
    }
    return entries_.back().second;
  }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  static constexpr size_t kMissing = static_cast<size_t>(-1);
  static constexpr size_t kIndexFrom = 12;

  // FNV-1a: member names are short, and it needs no call.
  static size_t Hash(std::string_view key) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : key) h = (h ^ c) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }

  size_t Locate(std::string_view key) const {
    if (index_.empty()) {
      for (size_t i = 0; i < entries_.size(); ++i) {
        const std::string& k = entries_[i].first;
        if (k.size() == key.size() && std::string_view(k) == key) return i;
      }
      return kMissing;
    }
    size_t mask = index_.size() - 1;
    for (size_t slot = Hash(key) & mask;; slot = (slot + 1) & mask) {
      uint32_t e = index_[slot];
      if (e == 0) return kMissing;
      if (std::string_view(entries_[e - 1].first) == key) return e - 1;
    }
  }

  void Insert(size_t entry) {
    size_t mask = index_.size() - 1;
    size_t slot = Hash(entries_[entry].first) & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = static_cast<uint32_t>(entry + 1);
  }

  void Rebuild(size_t slots) {
    while (slots < entries_.size() * 2 + 2) slots *= 2;
    index_.assign(slots, 0);
    for (size_t i = 0; i < entries_.size(); ++i) Insert(i);
  }

  std::vector<Entry> entries_;
  std::vector<uint32_t> index_;  // entry number + 1, 0 = free; size is a power of two
};

}  // namespace jx
