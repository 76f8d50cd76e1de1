#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace os {

// The one settings file with the shipped configuration values (assets/settings.json), or the
// file named by TAPCLIMB_SETTINGS. Values are found by dotted paths ("kuv.app_id"). A missing or
// damaged file is logged once and reads as empty, so callers fall back to their defaults.
// Values are never logged: the file holds the application secret.
class Settings {
 public:
  static std::filesystem::path DefaultPath();
  // The current values; loaded from DefaultPath() on first use. Safe from any thread.
  static std::shared_ptr<const nlohmann::json> Values();
  // Replaces the values with those of `path` (tests), or reloads DefaultPath() when empty.
  static void Load(const std::filesystem::path& path = {});

  static std::optional<nlohmann::json> Find(std::string_view dottedPath);
  static std::string Text(std::string_view dottedPath, std::string_view fallback = {});
  static double Number(std::string_view dottedPath, double fallback);
};

}  // namespace os
