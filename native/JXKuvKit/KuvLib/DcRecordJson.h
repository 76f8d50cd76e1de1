#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "native/JXKuvKit/KuvLib/JsonOperation.h"

// A record field: a member, a getter named after it and a setter "set" + the name with its first
// letter in upper case, as the records' callers spell them.
#define KUV_DC_FIELD(Type, name, Setter) \
 public:                                 \
  const Type& name() const { return name##_; } \
  void Setter(Type value) { name##_ = std::move(value); } \
                                         \
 private:                                \
  Type name##_{};

namespace kuv {

// How the records' JSON-text forms read their values.
class DcRecordJson {
 public:
  // The text decoded as an object; a text that does not decode is an object without keys.
  static Dictionary objectOf(std::string_view text);
  // The first of `keys` (in order) that `object` lacks, logged as "error,s_<key> is null";
  // nullptr when all are there.
  static const char* firstMissing(const Dictionary& object, std::initializer_list<const char*> keys);

  // A JSON number truncated toward zero; a text by its leading number (blanks and a sign
  // allowed, 0 without one); either clamped to the 32-bit range. Anything else is 0.
  static std::int32_t intOf(const Dictionary& value);
  // The same reading for a 32-bit real.
  static float realOf(const Dictionary& value);
  // True exactly for the text "true" (and for a JSON true).
  static bool boolOf(const Dictionary& value);
  // A text as it stands; any other value in its text form.
  static std::string textOf(const Dictionary& value);
};

}  // namespace kuv
