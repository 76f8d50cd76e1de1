/*
 * Bounds-checked access to an array's dense part: the typed getters go through GetDense, so a bad
 * index throws, while an element of another kind gives the object and array getters a null
 * pointer.
 */
#include "Assets/JXGameCore/Codecs/Amf3Array.h"

#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"

namespace jx {

namespace {

// The index is unsigned, so a negative one converted by a caller fails here too; with count 0
// every index throws.
void CheckIndex(size_t index, size_t count) {
  if (index >= count) {
    throw CodecError(CodecError::Kind::IndexOutOfRange,
                     "dense index " + std::to_string(index) + " outside [0, " + std::to_string(count) + ")");
  }
}

}  // namespace

// One empty map shared by arrays without a named part, so reading them allocates none.
const ValueMap& Amf3Array::NoValues() {
  static const ValueMap none;
  return none;
}

void Amf3Array::SetDense(size_t index, Value value) {
  CheckIndex(index, dense_.size());
  dense_[index] = std::move(value);
}

const Value& Amf3Array::GetDense(size_t index) const {
  CheckIndex(index, dense_.size());
  return dense_[index];
}

int32_t Amf3Array::GetDenseInt(size_t index) const { return Convert::ToInt32(GetDense(index)); }

std::shared_ptr<AmfObject> Amf3Array::GetDenseObject(size_t index) const {
  const Value& v = GetDense(index);
  return v.GetKind() == Value::Kind::Object ? v.AsObject() : nullptr;
}

std::shared_ptr<Amf3Array> Amf3Array::GetDenseArray(size_t index) const {
  const Value& v = GetDense(index);
  return v.GetKind() == Value::Kind::Amf3Array ? v.AsAmf3Array() : nullptr;
}

// Gives counts only, so nested values are never walked.
std::string Amf3Array::ToString() const {
  return "Amf3Array (" + std::to_string(DenseCount()) + " dense, " + std::to_string(AssociativeValues().Count()) +
         " associative)";
}

}  // namespace jx
