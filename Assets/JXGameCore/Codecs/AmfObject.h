#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// An AMF object: members by name in order of first insertion, and a class name (empty for
// anonymous objects). Both AMF codecs read objects into it and write it as a map.
class AmfObject {
 public:
  explicit AmfObject(std::string className = {})
      : className_(className.empty() ? nullptr : NewName(std::move(className))) {}
  AmfObject(const AmfObject& other)
      : className_(other.className_ ? NewName(*other.className_) : nullptr), members_(other.members_) {}
  AmfObject(AmfObject&& other) noexcept
      : className_(std::exchange(other.className_, nullptr)), members_(std::move(other.members_)) {}
  AmfObject& operator=(AmfObject other) noexcept {
    std::swap(className_, other.className_);
    std::swap(members_, other.members_);
    return *this;
  }
  ~AmfObject() {
    if (className_) DeleteName(className_);
  }

  const std::string& ClassName() const { return className_ ? *className_ : NoName(); }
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
    return a.ClassName() == b.ClassName() && a.members_ == b.members_;
  }

 private:
  // Most objects are anonymous: a class name costs them one word, and a pooled block only when
  // they have one.
  static std::string* NewName(std::string name) {
    return new (BlockPool::Allocate(sizeof(std::string))) std::string(std::move(name));
  }
  static void DeleteName(std::string* name) noexcept {
    name->~basic_string();
    BlockPool::Free(name, sizeof(std::string));
  }
  static const std::string& NoName() {
    static const std::string none;
    return none;
  }

  std::string* className_;
  ValueMap members_;
};

}  // namespace jx
