#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

class AmfObject;

// An AMF3 array: a dense part whose length is fixed at construction (all null at first) and an
// associative part of named values in insertion order.
class Amf3Array {
 public:
  explicit Amf3Array(size_t denseCount = 0) : dense_(denseCount) {}

  size_t DenseCount() const { return dense_.size(); }
  const ValueList& DenseValues() const { return dense_; }
  const ValueMap& AssociativeValues() const { return associative_; }

  // An index outside 0 .. DenseCount() - 1 is an index error.
  void SetDense(size_t index, Value value);
  const Value& GetDense(size_t index) const;
  // The general numeric conversion (null gives 0); an AMF3 integer is not sign-extended here.
  int32_t GetDenseInt(size_t index) const;
  std::shared_ptr<AmfObject> GetDenseObject(size_t index) const;
  std::shared_ptr<Amf3Array> GetDenseArray(size_t index) const;

  void SetAssociative(std::string name, Value value) { associative_.Set(std::move(name), std::move(value)); }
  // A missing name is a key-not-found error.
  const Value& GetAssociative(std::string_view name) const { return associative_.Get(name); }

  std::string ToString() const;

  friend bool operator==(const Amf3Array& a, const Amf3Array& b) {
    return a.dense_ == b.dense_ && a.associative_ == b.associative_;
  }

 private:
  friend class Amf3;  // the reader fills the dense part in place
  ValueList dense_;
  ValueMap associative_;
};

}  // namespace jx
