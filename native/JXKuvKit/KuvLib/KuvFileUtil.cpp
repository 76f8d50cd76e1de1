/*
 * Sets the backup exclusion on an existing file; the path form converts its argument and leaves
 * the work to the URL form.
 */
#include "native/JXKuvKit/KuvLib/KuvFileUtil.h"

#include <system_error>

#include "platform/os/DataFolder.h"
#include "platform/os/Log.h"

namespace kuv {

bool KuvFileUtil::addSkipBackupAttributeToItemAtPath(const std::optional<std::string>& path) {
  if (!path) return false;
  return addSkipBackupAttributeToItemAtURL(std::filesystem::path(*path));
}

bool KuvFileUtil::addSkipBackupAttributeToItemAtURL(const std::optional<std::filesystem::path>& url) {
  if (!url) return false;
  std::error_code ec;
  // A missing file answers false without a log line, so callers must create the file before
  // marking it.
  if (!std::filesystem::exists(*url, ec)) return false;
  std::string error;
  if (os::ExcludeFromBackup(*url, &error)) return true;
  os::Log("Error excluding " + url->filename().string() + " from backup " + error);
  return false;
}

}  // namespace kuv
