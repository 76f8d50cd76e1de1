#include "DataFolder.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>

namespace os {
namespace {

std::mutex g_mutex;
std::filesystem::path g_folder;

constexpr const char* kBackupAttribute = "user.xdg.robots.backup";

std::filesystem::path DefaultFolder() {
  if (const char* dir = std::getenv("TAPCLIMB_DATA_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "tapclimb";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local/share/tapclimb";
}

}  // namespace

std::filesystem::path DataFolder() {
  std::lock_guard lock(g_mutex);
  if (g_folder.empty()) g_folder = DefaultFolder();
  std::error_code ec;
  std::filesystem::create_directories(g_folder, ec);
  return g_folder;
}

void SetDataFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(g_mutex);
  g_folder = folder;
}

std::optional<std::filesystem::path> DocumentsFolder() {
  const std::filesystem::path docs = DataFolder() / "Documents";
  std::error_code ec;
  std::filesystem::create_directories(docs, ec);
  if (!std::filesystem::is_directory(docs, ec)) return std::nullopt;
  return docs;
}

bool ExcludeFromBackup(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (error) *error = "no such file";
    return false;
  }
  static const char kFalse[] = "false";
  if (::setxattr(path.c_str(), kBackupAttribute, kFalse, sizeof kFalse - 1, 0) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool IsExcludedFromBackup(const std::filesystem::path& path) {
  char value[16] = {};
  const ssize_t n = ::getxattr(path.c_str(), kBackupAttribute, value, sizeof value - 1);
  return n == 5 && std::strncmp(value, "false", 5) == 0;
}

}  // namespace os
