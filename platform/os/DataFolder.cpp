/*
 * Finds the folders the game reads and writes, and marks files that backups should skip. The data
 * folder is resolved once from the environment, or set by SetDataFolder, and kept under a mutex;
 * DocumentsFolder builds on it. Each time the stored path is assigned the generation goes up,
 * which lets callers notice a move.
 */
#include "DataFolder.h"

#include <sys/xattr.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>

namespace os {
namespace {

std::mutex g_mutex;
std::filesystem::path g_folder;
// Starts at 1, so a caller that begins with 0 sees its first comparison as a change.
std::atomic<std::uint64_t> g_generation{1};

constexpr const char* kBackupAttribute = "user.xdg.robots.backup";

std::optional<std::filesystem::path> DefaultFolder(std::string& why) {
  if (const char* dir = std::getenv("TAPCLIMB_DATA_DIR"); dir && *dir) return dir;
  // A relative XDG_DATA_HOME is passed over and HOME is tried next, as the XDG base directory
  // rules ask.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && xdg[0] == '/')
    return std::filesystem::path(xdg) / "tapclimb";
  // Never a shared place such as /tmp, where anyone could have made the folder first.
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    why = "no data folder: neither HOME nor XDG_DATA_HOME nor TAPCLIMB_DATA_DIR is set; give one with --data-dir DIR";
    return std::nullopt;
  }
  return std::filesystem::path(home) / ".local/share/tapclimb";
}

}  // namespace

std::optional<std::filesystem::path> DefaultDataFolder(std::string& why) { return DefaultFolder(why); }

std::filesystem::path DataFolder() {
  std::lock_guard lock(g_mutex);
  // An empty path means not resolved yet, so SetDataFolder with an empty path brings the default
  // back at the next call.
  if (g_folder.empty()) {
    std::string why;
    auto folder = DefaultFolder(why);
    if (!folder) throw std::runtime_error(why);
    g_folder = *folder;
    ++g_generation;
  }
  std::error_code ec;
  // Tried on each call, so a folder deleted meanwhile is made again; a failure is not reported
  // here and the path is returned all the same.
  std::filesystem::create_directories(g_folder, ec);
  return g_folder;
}

void SetDataFolder(const std::filesystem::path& folder) {
  std::lock_guard lock(g_mutex);
  g_folder = folder;
  ++g_generation;
}

std::uint64_t DataFolderGeneration() { return g_generation.load(std::memory_order_acquire); }

std::filesystem::path AssetsFolder() {
  if (const char* dir = std::getenv("TAPCLIMB_ASSETS"); dir && *dir) return dir;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec)
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      // For /opt/x/bin/game this tries /opt/x/bin/share/tapclimb, then /opt/x/share/tapclimb, and
      // so on upwards.
      const std::filesystem::path candidate = dir / "share" / "tapclimb";
      if (std::filesystem::is_directory(candidate, ec)) return candidate;
      // The root's parent is the root itself, so without this stop the loop would not end.
      if (dir == dir.root_path()) break;
    }
  return "assets";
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
  // The size leaves out the closing null, so exactly the 5 bytes of "false" are stored, the length
  // IsExcludedFromBackup looks for.
  if (::setxattr(path.c_str(), kBackupAttribute, kFalse, sizeof kFalse - 1, 0) != 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool IsExcludedFromBackup(const std::filesystem::path& path) {
  char value[16] = {};
  // A missing attribute, or a value longer than 15 bytes, gives -1 and so counts as not excluded.
  const ssize_t n = ::getxattr(path.c_str(), kBackupAttribute, value, sizeof value - 1);
  return n == 5 && std::strncmp(value, "false", 5) == 0;
}

}  // namespace os
