#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace kuv {

// Dictionaries of the SDK are JSON objects.
using Dictionary = nlohmann::json;

class JsonOperation {
 public:
  // The text's UTF-8 bytes parsed as a JSON object; nullopt when it is not one, or when it nests
  // deeper than kMaxDepth (with a log line): the SDK's copies, caches and encoders recurse, and
  // no reply of the service comes near that bound.
  static std::optional<Dictionary> jsonDecode(std::optional<std::string_view> text);
  static constexpr int kMaxDepth = 100;
  // Containers on the deepest path of a value (a scalar is 0), counted without recursion; the
  // count stops once it passes `limit`.
  static int depthOf(const nlohmann::json& value, int limit = kMaxDepth);
  static std::string jsonEncode(const Dictionary& dictionary);
  // The text jsonEncode gives for `dictionary` after each (key, text) of `texts` is written into
  // it in order, built without changing the dictionary. `texts` comes back sorted by key.
  using TextField = std::pair<std::string_view, std::string>;
  static std::string jsonEncodeWith(const Dictionary& dictionary, std::vector<TextField>& texts);

  // A value read as an integer the way the service's replies are read: a number truncated, a
  // text by its leading decimal integer (0 when it has none), anything else 0.
  static long long intValue(const nlohmann::json* value);
  // A value's text form: a text as it is, a number in decimal, a boolean as 1 or 0, anything else
  // as JSON.
  static std::string description(const nlohmann::json& value);
};

}  // namespace kuv
