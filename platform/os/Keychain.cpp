#include "platform/os/Keychain.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/os/Files.h"
#include "platform/os/Log.h"
#include "platform/os/PropertyList.h"

namespace os {
namespace {

std::mutex g_mutex;
std::filesystem::path g_path;

using Json = nlohmann::json;

// The file holds an array of items: {"svce", "acct", "pdmn", "v_Data"}.
Json LoadLocked(const std::filesystem::path& path) {
  const auto bytes = ReadFile(path);
  if (!bytes) return Json::array();
  auto items = FromPropertyList(*bytes);
  if (!items || !items->is_array()) {
    SetAsideDamaged(path, "keychain is not a property-list array");
    return Json::array();
  }
  return *items;
}

bool SaveLocked(const std::filesystem::path& path, const Json& items) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all, ec);
  std::string error;
  if (!WriteFileAtomic(path, ToPropertyList(items),
                       std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                       &error)) {
    Log("keychain could not be written: " + error);
    return false;
  }
  return true;
}

bool Matches(const Json& item, std::string_view service, std::string_view account) {
  return item.is_object() && item.value("svce", "") == service && item.value("acct", "") == account;
}

}  // namespace

std::filesystem::path Keychain::DefaultPath() {
  if (const char* p = std::getenv("TAPCLIMB_KEYCHAIN"); p && *p) return p;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "tapclimb/keychain.plist";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".config/tapclimb/keychain.plist";
}

std::filesystem::path Keychain::Path() {
  std::lock_guard lock(g_mutex);
  return g_path.empty() ? DefaultPath() : g_path;
}

void Keychain::SetPath(const std::filesystem::path& path) {
  std::lock_guard lock(g_mutex);
  g_path = path;
}

std::optional<std::string> Keychain::CopyGenericPassword(std::string_view service,
                                                         std::string_view account) {
  std::lock_guard lock(g_mutex);
  const Json items = LoadLocked(g_path.empty() ? DefaultPath() : g_path);
  for (const auto& item : items) {
    if (!Matches(item, service, account)) continue;
    auto it = item.find("v_Data");
    if (it == item.end() || !it->is_binary()) return std::nullopt;
    const auto& bytes = it->get_binary();
    return std::string(bytes.begin(), bytes.end());
  }
  return std::nullopt;
}

bool Keychain::AddGenericPassword(std::string_view service, std::string_view account,
                                  std::string_view data, std::string_view accessible) {
  std::lock_guard lock(g_mutex);
  const auto path = g_path.empty() ? DefaultPath() : g_path;
  Json items = LoadLocked(path);
  for (const auto& item : items)
    if (Matches(item, service, account)) return false;
  items.push_back({{"svce", service}, {"acct", account}, {"pdmn", accessible}, {"v_Data", Json::binary(std::vector<std::uint8_t>(data.begin(), data.end()))}});
  return SaveLocked(path, items);
}

bool Keychain::DeleteGenericPassword(std::string_view service, std::string_view account) {
  std::lock_guard lock(g_mutex);
  const auto path = g_path.empty() ? DefaultPath() : g_path;
  Json items = LoadLocked(path);
  Json kept = Json::array();
  for (auto& item : items)
    if (!Matches(item, service, account)) kept.push_back(std::move(item));
  if (kept.size() == items.size()) return false;
  return SaveLocked(path, kept);
}

}  // namespace os
