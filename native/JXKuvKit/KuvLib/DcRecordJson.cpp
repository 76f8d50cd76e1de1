/*
 * Gives the record classes one lenient way to read JSON text. objectOf decodes it, firstMissing
 * checks that the keys are there, and the converters then turn each value into a field, with 0 or
 * false standing in for an unsuitable one. A wrong type therefore never rejects a record; a
 * missing key can.
 */
#include "native/JXKuvKit/KuvLib/DcRecordJson.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/os/Log.h"

namespace kuv {

Dictionary DcRecordJson::objectOf(std::string_view text) {
  auto decoded = JsonOperation::jsonDecode(text);
  return decoded ? std::move(*decoded) : Dictionary::object();
}

const char* DcRecordJson::firstMissing(const Dictionary& object,
                                       std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    if (object.contains(key)) continue;
    os::Log(std::string("error,s_") + key + " is null");
    return key;
  }
  return nullptr;
}

std::int32_t DcRecordJson::intOf(const Dictionary& value) {
  constexpr long long lo = std::numeric_limits<std::int32_t>::min();
  constexpr long long hi = std::numeric_limits<std::int32_t>::max();
  // Keeps booleans out: intValue would turn true into 1, while here it gives 0.
  if (!value.is_number() && !value.is_string()) return 0;
  const long long n = JsonOperation::intValue(&value);
  // Clamped while still 64 bits wide, so 3000000000 becomes 2147483647 instead of wrapping to a
  // negative number.
  return static_cast<std::int32_t>(n < lo ? lo : n > hi ? hi : n);
}

float DcRecordJson::realOf(const Dictionary& value) {
  double d = 0;
  if (value.is_number()) {
    d = value.get<double>();
  } else if (value.is_string()) {
    // strtod reads the leading number after blanks and stops at the first other character.
    const std::string& s = value.get_ref<const std::string&>();
    // Exponents count here, unlike in intOf: the text "1e3" gives 1000, against 1 there.
    d = std::strtod(s.c_str(), nullptr);
  }
  // strtod also accepts "nan", which would slip through the comparisons below.
  if (std::isnan(d)) return 0;
  constexpr double max = std::numeric_limits<float>::max();
  return static_cast<float>(d > max ? max : d < -max ? -max : d);
}

bool DcRecordJson::boolOf(const Dictionary& value) {
  if (value.is_boolean()) return value.get<bool>();
  return value.is_string() && value.get_ref<const std::string&>() == "true";
}

std::string DcRecordJson::textOf(const Dictionary& value) { return JsonOperation::description(value); }

}  // namespace kuv
