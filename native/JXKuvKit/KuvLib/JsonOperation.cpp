#include "native/JXKuvKit/KuvLib/JsonOperation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/os/Log.h"

namespace kuv {

std::optional<Dictionary> JsonOperation::jsonDecode(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  auto parsed = nlohmann::json::parse(text->begin(), text->end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  if (depthOf(parsed) > kMaxDepth) {
    os::Log("JSON text refused: nested deeper than " + std::to_string(kMaxDepth) + " levels");
    return std::nullopt;
  }
  return parsed;
}

int JsonOperation::depthOf(const nlohmann::json& value, int limit) {
  std::vector<std::pair<const nlohmann::json*, int>> stack{{&value, 1}};
  int deepest = 0;
  while (!stack.empty()) {
    const auto [node, depth] = stack.back();
    stack.pop_back();
    if (!node->is_array() && !node->is_object()) continue;
    deepest = std::max(deepest, depth);
    if (deepest > limit) return deepest;
    for (const auto& child : *node) stack.emplace_back(&child, depth + 1);
  }
  return deepest;
}

std::string JsonOperation::jsonEncode(const Dictionary& dictionary) {
  // Invalid UTF-8 in a text is replaced rather than thrown on: the encoder never fails.
  return dictionary.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

long long JsonOperation::intValue(const nlohmann::json* value) {
  if (!value) return 0;
  if (value->is_number_integer()) return value->get<long long>();
  if (value->is_number_unsigned()) {
    const auto u = value->get<unsigned long long>();
    return u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
               ? std::numeric_limits<long long>::max()
               : static_cast<long long>(u);
  }
  if (value->is_number_float()) {
    const double d = value->get<double>();
    if (std::isnan(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<long long>::max();
    if (d <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(d);
  }
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (!value->is_string()) return 0;
  const std::string& s = value->get_ref<const std::string&>();
  std::size_t i = 0;
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long n = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
    const int digit = s[i] - '0';
    if (n > (std::numeric_limits<long long>::max() - digit) / 10)
      return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    n = n * 10 + digit;
  }
  return negative ? -n : n;
}

std::string JsonOperation::description(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_null()) return "<null>";
  if (value.is_number_float()) {
    // A whole number reads as an integer whatever its JSON spelling: 1.0 is "1".
    const double d = value.get<double>();
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
      return std::to_string(static_cast<long long>(d));
  }
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kuv
