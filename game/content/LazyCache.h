#pragma once
#include <map>
#include <utility>

namespace content {

// Drawings made on first use and kept: start-up registers names only, and a look is drawn the
// first time something instantiates it.
template <class Key, class Value>
class LazyCache {
 public:
  template <class Make>
  const Value& Get(const Key& key, Make&& make) {
    auto it = items_.find(key);
    if (it == items_.end()) it = items_.emplace(key, make()).first;
    return it->second;
  }
  void Clear() { items_.clear(); }

 private:
  std::map<Key, Value> items_;
};

}  // namespace content
