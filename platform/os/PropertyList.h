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
std::string ToPropertyList(const nlohmann::json& value);
// Reads the binary or XML form; nullopt when the bytes are not a property list.
std::optional<nlohmann::json> FromPropertyList(std::string_view bytes);

}  // namespace os
