#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// An AMF object: members by name in order of first insertion, and a class name (empty for
// anonymous objects). Both AMF codecs read objects into it and write it as a map.
class AmfObject {
 public:
  explicit AmfObject(std::string className = {}) : className_(std::move(className)) {}

  const std::string& ClassName() const { return className_; }
  size_t Count() const { return members_.Count(); }
  const ValueMap& Members() const { return members_; }
  ValueMap& Members() { return members_; }

  // Sets or replaces (in place) the member.
  void Set(std::string name, Value value) { members_.Set(std::move(name), std::move(value)); }
  bool Contains(std::string_view name) const { return members_.Contains(name); }
  const Value* Find(std::string_view name) const { return members_.Find(name); }
  // A missing name is a key-not-found error.
  const Value& Get(std::string_view name) const { return members_.Get(name); }

  // The member's text form; a null member is an error too.
  std::string GetString(std::string_view name) const;
  // An AMF3 integer as read (unsigned 29 bits) gives its two's-complement value; any other member
  // goes through the general numeric conversion.
  int32_t GetInt(std::string_view name) const;
  // The member when it is of that kind, else null.
  std::shared_ptr<AmfObject> GetObject(std::string_view name) const;
  std::shared_ptr<Amf3Array> GetArray(std::string_view name) const;

  std::string ToString() const;

  friend bool operator==(const AmfObject& a, const AmfObject& b) {
    return a.className_ == b.className_ && a.members_ == b.members_;
  }

 private:
  std::string className_;
  ValueMap members_;
};

}  // namespace jx
