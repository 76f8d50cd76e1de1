#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kuv {

// Dictionaries of the SDK are JSON objects.
using Dictionary = nlohmann::json;

class JsonOperation {
 public:
  // The text's UTF-8 bytes parsed as a JSON object; nullopt when it is not one.
  static std::optional<Dictionary> jsonDecode(std::optional<std::string_view> text);
  static std::string jsonEncode(const Dictionary& dictionary);

  // A value read as an integer the way the service's replies are read: a number truncated, a
  // text by its leading decimal integer (0 when it has none), anything else 0.
  static long long intValue(const nlohmann::json* value);
  // A value's text form: a text as it is, a number in decimal, a boolean as 1 or 0, anything else
  // as JSON.
  static std::string description(const nlohmann::json& value);
};

}  // namespace kuv
