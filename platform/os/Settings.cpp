/*
 * Reads one JSON object from disk and looks values up in it by dotted path. The parsed tree is
 * never changed, only replaced as a whole by Load, under the mutex. Lookups take the tree from
 * Values, walk it in Find, which copies the node it reaches, and have its type checked by Text or
 * Number.
 */
#include "platform/os/Settings.h"

#include <cstdlib>
#include <mutex>

#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"
#include "platform/os/Log.h"

namespace os {
namespace {

std::mutex g_mutex;
std::shared_ptr<const nlohmann::json> g_values;

std::shared_ptr<const nlohmann::json> Read(const std::filesystem::path& path) {
  auto empty = std::make_shared<const nlohmann::json>(nlohmann::json::object());
  const auto bytes = ReadFile(path);
  if (!bytes) {
    Log("settings file " + path.string() + " not found; using built-in defaults");
    return empty;
  }
  // The last argument turns exceptions off, so malformed text comes back as a discarded value.
  auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    // The shipped file may sit in a read-only folder, so it is not moved; it is only ignored.
    Log("settings file " + path.string() + " is damaged (not a JSON object); using built-in defaults");
    return empty;
  }
  return std::make_shared<const nlohmann::json>(std::move(parsed));
}

}  // namespace

std::filesystem::path Settings::DefaultPath() {
  if (const char* p = std::getenv("TAPCLIMB_SETTINGS"); p && *p) return p;
  return AssetsFolder() / "settings.json";
}

std::shared_ptr<const nlohmann::json> Settings::Values() {
  std::lock_guard lock(g_mutex);
  // A failed read still stores an empty object, so the file is not tried again at every lookup.
  if (!g_values) g_values = Read(DefaultPath());
  return g_values;
}

void Settings::Load(const std::filesystem::path& path) {
  // Reads before taking the lock, so that other threads do not wait for the disk.
  auto values = Read(path.empty() ? DefaultPath() : path);
  std::lock_guard lock(g_mutex);
  g_values = std::move(values);
}

std::optional<nlohmann::json> Settings::Find(std::string_view dottedPath) {
  // This shared pointer keeps the tree alive under node even if Load swaps it meanwhile.
  const auto values = Values();
  const nlohmann::json* node = values.get();
  while (!dottedPath.empty()) {
    const auto dot = dottedPath.find('.');
    // For "kuv.app_id" the first key is "kuv" and the rest "app_id"; with no dot left, substr
    // takes the whole rest.
    const std::string key(dottedPath.substr(0, dot));
    if (!node->is_object()) return std::nullopt;
    auto it = node->find(key);
    if (it == node->end()) return std::nullopt;
    node = &*it;
    dottedPath = dot == std::string_view::npos ? std::string_view{} : dottedPath.substr(dot + 1);
  }
  return *node;
}

std::string Settings::Text(std::string_view dottedPath, std::string_view fallback) {
  const auto value = Find(dottedPath);
  if (value && value->is_string()) return value->get<std::string>();
  return std::string(fallback);
}

double Settings::Number(std::string_view dottedPath, double fallback) {
  const auto value = Find(dottedPath);
  if (value && value->is_number()) return value->get<double>();
  return fallback;
}

}  // namespace os
