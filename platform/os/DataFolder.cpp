#include "DataFolder.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace os {
namespace {

std::mutex g_mutex;
std::filesystem::path g_folder;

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

}  // namespace os
