/*
 * Lists each ExtensibleEnum instance in one registry as it is constructed and takes it out as it
 * is destroyed. The lookup by value makes an instance when it finds none, and the registry then
 * owns it; other entries are plain pointers to objects owned elsewhere. Nothing here locks, so
 * calls must not overlap.
 */
#include "Assets/JXGameCore/Codecs/ExtensibleEnum.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace jx {

namespace {

struct Registry {
  int32_t counter = -1;  // the last value handed out
  std::unordered_map<int32_t, ExtensibleEnum*> byValue;
  std::vector<ExtensibleEnum*> all;
  std::vector<std::unique_ptr<ExtensibleEnum>> owned;  // made by FromValue
  bool closing = false;

  ~Registry() {
    closing = true;  // owned instances must not edit the lists while they go
    owned.clear();
  }
};

// Built on first use, so instances at namespace scope can register during static initialisation.
Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

ExtensibleEnum::ExtensibleEnum(std::string name) : name_(std::move(name)) {
  Registry& r = GetRegistry();
  r.counter = r.counter + 1;
  value_ = r.counter;
  r.all.push_back(this);
  r.byValue.try_emplace(value_, this);  // the first registered instance of a value stays
}

ExtensibleEnum::ExtensibleEnum(std::string name, int32_t value) : ExtensibleEnum(std::move(name)) {
  // The map entry keeps the automatic value as its key: with the counter at 2, an instance given
  // 10 is entered under 3 if that is free, and the next automatic value is 11.
  value_ = value;
  GetRegistry().counter = value;
}

ExtensibleEnum::~ExtensibleEnum() {
  Registry& r = GetRegistry();
  if (r.closing) return;
  r.all.erase(std::remove(r.all.begin(), r.all.end(), this), r.all.end());
  // Searches by pointer, since the key can differ from the current value_.
  for (auto it = r.byValue.begin(); it != r.byValue.end();) {
    it = it->second == this ? r.byValue.erase(it) : std::next(it);
  }
}

ExtensibleEnum& ExtensibleEnum::FromValue(int32_t value) {
  Registry& r = GetRegistry();
  auto it = r.byValue.find(value);
  if (it != r.byValue.end()) return *it->second;
  r.owned.push_back(std::make_unique<ExtensibleEnum>(std::to_string(value), value));
  return *r.owned.back();
}

void ExtensibleEnum::ForEach(const std::function<void(ExtensibleEnum&)>& operation) {
  // A copy, so that an operation may create instances.
  std::vector<ExtensibleEnum*> all = GetRegistry().all;
  // An operation must not destroy an instance still to come, whose pointer stays in the copy.
  for (ExtensibleEnum* e : all) operation(*e);
}

size_t ExtensibleEnum::GetHashCode() const {
  Registry& r = GetRegistry();
  auto it = r.byValue.find(value_);
  const ExtensibleEnum* identity = this;
  if (it != r.byValue.end() && it->second->name_ != name_) identity = it->second;
  return std::hash<const void*>{}(identity);
}

}  // namespace jx
