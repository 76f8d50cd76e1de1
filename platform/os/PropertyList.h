#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace os {

// Property lists in the binary format, holding values of the JSON model: texts, numbers,
// booleans, byte data (JSON binary values), arrays and dictionaries (with text keys). Property lists have no null, so a JSON null
// is kept as a one-entry dictionary {"$null": true}, which reads back as null.
//
// Nesting is bounded both ways (kMaxPropertyListDepth containers, the root included): the
// writer refuses a deeper value with a log line, and the reader refuses a deeper file before
// the parser sees it, so that no file or value can exhaust the stack.
inline constexpr int kMaxPropertyListDepth = 512;

// The binary form; nullopt (and a log line) when the value is nested too deeply.
std::optional<std::string> ToPropertyList(const nlohmann::json& value);
// The XML form (version 1.0, as the platform's own writer lays it out); nullopt as above.
std::optional<std::string> ToXmlPropertyList(const nlohmann::json& value);
// Reads the binary or XML form; nullopt when the bytes are not a property list or are nested
// too deeply.
std::optional<nlohmann::json> FromPropertyList(std::string_view bytes);

}  // namespace os
