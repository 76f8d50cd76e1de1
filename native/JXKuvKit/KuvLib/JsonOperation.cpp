#include "native/JXKuvKit/KuvLib/JsonOperation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/os/Log.h"

namespace kuv {

std::optional<Dictionary> JsonOperation::jsonDecode(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  // Most events come without status: an empty text is no object, and the parser would build an
  // error message to say so.
  if (text->find_first_not_of(" \t\n\r") == std::string_view::npos) return std::nullopt;
  auto parsed = nlohmann::json::parse(text->begin(), text->end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
  if (depthOf(parsed) > kMaxDepth) {
    os::LogWarning("JSON text refused: nested deeper than " + std::to_string(kMaxDepth) + " levels");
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

namespace {

std::string Dumped(const nlohmann::json& value) {
  // Invalid UTF-8 in a text is replaced rather than thrown on: the encoder never fails.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A text that the library's serializer copies as it stands: printable ASCII without '"' or '\\'.
bool IsPlain(std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

void AppendText(std::string& out, std::string_view text) {
  if (IsPlain(text)) {
    const std::size_t at = out.size();
    out.resize(at + text.size() + 2);
    char* p = out.data() + at;
    p[0] = '"';
    std::memcpy(p + 1, text.data(), text.size());
    p[text.size() + 1] = '"';
  } else {
    out.append(Dumped(nlohmann::json(std::string(text))));
  }
}

void AppendMember(std::string& out, bool& first, std::string_view key, const nlohmann::json& value) {
  if (!first) out.push_back(',');
  first = false;
  AppendText(out, key);
  out.push_back(':');
  if (value.is_string())
    AppendText(out, value.get_ref<const std::string&>());
  else
    out.append(Dumped(value));
}

void AppendTextMember(std::string& out, bool& first, std::string_view key, std::string_view text) {
  if (!first) out.push_back(',');
  first = false;
  AppendText(out, key);
  out.push_back(':');
  AppendText(out, text);
}

}  // namespace

std::string JsonOperation::jsonEncodeWith(const Dictionary& dictionary, std::vector<TextField>& texts) {
  if (!dictionary.is_object()) return jsonEncode(dictionary);
  // Both sides in the dictionary's key order (std::string's <), merged; of equal keys the text
  // written last wins.
  // A stable insertion sort: a dozen fields, mostly in order already, and no buffer to allocate.
  for (std::size_t i = 1; i < texts.size(); ++i)
    for (std::size_t j = i; j > 0 && texts[j].first < texts[j - 1].first; --j) std::swap(texts[j], texts[j - 1]);
  std::string out;
  out.reserve(1024);
  out.push_back('{');
  bool first = true;
  auto own = dictionary.begin();
  const auto ownEnd = dictionary.end();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i + 1 < texts.size() && texts[i + 1].first == texts[i].first) continue;
    const std::string_view key = texts[i].first;
    for (; own != ownEnd && std::string_view(own.key()) < key; ++own) AppendMember(out, first, own.key(), *own);
    if (own != ownEnd && std::string_view(own.key()) == key) ++own;
    AppendTextMember(out, first, key, texts[i].second);
  }
  for (; own != ownEnd; ++own) AppendMember(out, first, own.key(), *own);
  out.push_back('}');
  return out;
}

std::string JsonOperation::jsonEncode(const Dictionary& dictionary) {
  // Events are flat objects of plain texts: those are written here, byte for byte as the
  // library's serializer writes them, and everything else is left to it.
  if (!dictionary.is_object()) return Dumped(dictionary);
  std::string out;
  out.reserve(1024);
  out.push_back('{');
  bool first = true;
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) AppendMember(out, first, it.key(), *it);
  out.push_back('}');
  return out;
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
