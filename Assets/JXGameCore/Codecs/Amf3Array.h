#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

class AmfObject;

// An AMF3 array: a dense part whose length is fixed at construction (all null at first) and an
// associative part of named values in insertion order.
class Amf3Array {
 public:
  explicit Amf3Array(size_t denseCount = 0) : dense_(denseCount) {}
  Amf3Array(const Amf3Array& other)
      : dense_(other.dense_), associative_(other.associative_ ? NewMap(*other.associative_) : nullptr) {}
  Amf3Array(Amf3Array&& other) noexcept
      : dense_(std::move(other.dense_)), associative_(std::exchange(other.associative_, nullptr)) {}
  Amf3Array& operator=(Amf3Array other) noexcept {
    std::swap(dense_, other.dense_);
    std::swap(associative_, other.associative_);
    return *this;
  }
  ~Amf3Array() {
    if (associative_) DeleteMap(associative_);
  }

  size_t DenseCount() const { return dense_.size(); }
  const ValueList& DenseValues() const { return dense_; }
  const ValueMap& AssociativeValues() const { return associative_ ? *associative_ : NoValues(); }

  // An index outside 0 .. DenseCount() - 1 is an index error.
  void SetDense(size_t index, Value value);
  const Value& GetDense(size_t index) const;
  // The general numeric conversion (null gives 0); an AMF3 integer is not sign-extended here.
  int32_t GetDenseInt(size_t index) const;
  std::shared_ptr<AmfObject> GetDenseObject(size_t index) const;
  std::shared_ptr<Amf3Array> GetDenseArray(size_t index) const;

  void SetAssociative(std::string name, Value value) { Associative().Set(std::move(name), std::move(value)); }
  // A missing name is a key-not-found error.
  const Value& GetAssociative(std::string_view name) const { return AssociativeValues().Get(name); }

  std::string ToString() const;

  friend bool operator==(const Amf3Array& a, const Amf3Array& b) {
    return a.dense_ == b.dense_ && a.AssociativeValues() == b.AssociativeValues();
  }

 private:
  friend class Amf3;  // the reader fills the dense part in place
  friend class Value;  // and lets go of an empty one with its block
  // Whether there is nothing to let go of but the array itself: no dense buffer, no named part.
  bool HoldsNothing() const noexcept { return dense_.capacity() == 0 && !associative_; }
  // The named part, made at its first name (nearly every array has none), so that an array takes
  // four words.
  ValueMap& Associative() {
    if (!associative_) associative_ = NewMap({});
    return *associative_;
  }
  static ValueMap* NewMap(ValueMap values) {
    return new (BlockPool::Allocate(sizeof(ValueMap))) ValueMap(std::move(values));
  }
  static void DeleteMap(ValueMap* map) noexcept {
    map->~ValueMap();
    BlockPool::Free(map, sizeof(ValueMap));
  }
  static const ValueMap& NoValues();

  ValueList dense_;
  ValueMap* associative_ = nullptr;
};

}  // namespace jx
