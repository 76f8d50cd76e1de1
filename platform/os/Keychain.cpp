/*
 * Stores passwords by service and account as a property-list array in one file, with a copy in
 * memory. The public calls take the mutex; the password calls then get the list through
 * ItemsLocked, which loads the file when the path differs from the one last loaded. Adding and
 * deleting build a changed copy, save it with SaveLocked and only then replace the list in memory,
 * so a failed write changes neither. Without a path, or with an unreadable file, the list lives in
 * memory only.
 */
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

using Json = nlohmann::json;

// The file holds an array of items: {"svce", "acct", "pdmn", "v_Data"}.
struct Loaded {
  // True once a load was attempted, even if the file was missing, so an empty list is not read
  // again on each call.
  bool valid = false;
  std::filesystem::path path;  // what was read; empty: no place was given
  bool memoryOnly = false;     // never written back (unreadable file, or no place)
  Json items = Json::array();
};

// Guards g_path and g_loaded. The functions ending in Locked expect it to be held; it is not
// recursive, so they must not call Path() or the other public methods that lock.
std::mutex g_mutex;
std::filesystem::path g_path;
Loaded g_loaded;

// DefaultPath is evaluated on each call, so a changed environment shows up as a new path and makes
// ItemsLocked load again.
std::filesystem::path PathLocked() { return g_path.empty() ? Keychain::DefaultPath() : g_path; }

// Matches relies on this check, because get_ref throws when the value is not a string.
bool IsUsable(const Json& item) {
  if (!item.is_object()) return false;
  const auto svce = item.find("svce");
  const auto acct = item.find("acct");
  return svce != item.end() && svce->is_string() && acct != item.end() && acct->is_string();
}

// The reference points into g_loaded, so it may be used only while the mutex is held.
Json& ItemsLocked() {
  const std::filesystem::path path = PathLocked();
  if (g_loaded.valid && g_loaded.path == path) return g_loaded.items;
  // Starting from a fresh struct keeps items and the memoryOnly mark of an earlier path from
  // carrying over.
  g_loaded = Loaded{};
  g_loaded.valid = true;
  g_loaded.path = path;
  if (path.empty()) {
    g_loaded.memoryOnly = true;
    Log("keychain: neither HOME nor XDG_CONFIG_HOME nor TAPCLIMB_KEYCHAIN is set; items are kept "
        "in memory for this run only");
    return g_loaded.items;
  }
  const FileRead read = ReadFileChecked(path);
  // memoryOnly stays false here, so the first successful add creates the file.
  if (read.status == FileRead::Status::Missing) return g_loaded.items;
  if (read.status == FileRead::Status::Unreadable) {
    g_loaded.memoryOnly = true;
    Log("keychain " + path.string() + " cannot be read (" + read.reason +
        "); it is left as it is and items are kept in memory for this run only");
    return g_loaded.items;
  }
  auto items = FromPropertyList(read.bytes);
  if (!items || !items->is_array()) {
    SetAsideDamaged(path, "keychain is not a property-list array");
    return g_loaded.items;
  }
  // These items are only reported. They stay in the list, so later saves write them back, though
  // Matches never selects them.
  for (std::size_t i = 0; i < items->size(); ++i)
    if (!IsUsable((*items)[i]))
      Log("keychain item " + std::to_string(i) + " skipped: its service or account is not a text");
  g_loaded.items = std::move(*items);
  return g_loaded.items;
}

// Writes to the path of the last load, so ItemsLocked must have run under the same lock. In
// memory-only mode it answers true without writing, which lets the callers take over their change.
bool SaveLocked(const Json& items) {
  if (g_loaded.memoryOnly) return true;
  const std::filesystem::path& path = g_loaded.path;
  std::error_code ec;
  const auto parent = path.parent_path();
  if (!parent.empty() && !std::filesystem::exists(parent, ec)) {
    // Only a folder made here is made private; an existing one keeps the mode it was given.
    std::filesystem::create_directories(parent, ec);
    std::filesystem::permissions(parent, std::filesystem::perms::owner_all, ec);
  }
  const auto bytes = ToPropertyList(items);
  // This text is for a failed conversion, where WriteFileAtomic does not run; a failed write
  // replaces it with its own reason.
  std::string error = "the items cannot be written as a property list";
  if (!bytes || !WriteFileAtomic(path, *bytes,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 &error)) {
    Log("keychain could not be written: " + error);
    return false;
  }
  return true;
}

bool Matches(const Json& item, std::string_view service, std::string_view account) {
  return IsUsable(item) && item["svce"].get_ref<const std::string&>() == service &&
         item["acct"].get_ref<const std::string&>() == account;
}

}  // namespace

// Empty variables count as unset, and a relative XDG_CONFIG_HOME is passed over in favour of HOME.
// An empty result leads to memory-only items.
std::filesystem::path Keychain::DefaultPath() {
  if (const char* p = std::getenv("TAPCLIMB_KEYCHAIN"); p && *p) return p;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "tapclimb/keychain.plist";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".config/tapclimb/keychain.plist";
  return {};
}

std::filesystem::path Keychain::Path() {
  std::lock_guard lock(g_mutex);
  return PathLocked();
}

// Nothing is read here; the next password call notices the different path and loads it. An empty
// path goes back to DefaultPath.
void Keychain::SetPath(const std::filesystem::path& path) {
  std::lock_guard lock(g_mutex);
  g_path = path;
}

// The next password call reads the file again; items held in memory only are lost.
void Keychain::ForgetLoaded() {
  std::lock_guard lock(g_mutex);
  g_loaded = Loaded{};
}

std::optional<std::string> Keychain::CopyGenericPassword(std::string_view service,
                                                         std::string_view account) {
  std::lock_guard lock(g_mutex);
  for (const auto& item : ItemsLocked()) {
    if (!Matches(item, service, account)) continue;
    auto it = item.find("v_Data");
    // The first match decides: if its data is absent or not binary, the search ends without
    // looking at later items.
    if (it == item.end() || !it->is_binary()) return std::nullopt;
    const auto& bytes = it->get_binary();
    return std::string(bytes.begin(), bytes.end());
  }
  return std::nullopt;
}

// Answers false both when the pair already exists, whose data is then left unchanged, and when
// saving fails. To replace a password, delete it first.
bool Keychain::AddGenericPassword(std::string_view service, std::string_view account,
                                  std::string_view data, std::string_view accessible) {
  std::lock_guard lock(g_mutex);
  Json& items = ItemsLocked();
  for (const auto& item : items)
    if (Matches(item, service, account)) return false;
  Json next = items;
  next.push_back({{"svce", service},
                  {"acct", account},
                  {"pdmn", accessible},
                  {"v_Data", Json::binary(std::vector<std::uint8_t>(data.begin(), data.end()))}});
  if (!SaveLocked(next)) return false;
  items = std::move(next);
  return true;
}

// Removes each item that matches, should the file hold duplicates.
bool Keychain::DeleteGenericPassword(std::string_view service, std::string_view account) {
  std::lock_guard lock(g_mutex);
  Json& items = ItemsLocked();
  Json kept = Json::array();
  for (const auto& item : items)
    if (!Matches(item, service, account)) kept.push_back(item);
  // Equal sizes mean nothing matched, so the file is not rewritten.
  if (kept.size() == items.size()) return false;
  if (!SaveLocked(kept)) return false;
  items = std::move(kept);
  return true;
}

}  // namespace os
