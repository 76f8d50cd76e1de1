#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace kuv {

// Marks files as excluded from device backup.
class KuvFileUtil {
 public:
  static bool addSkipBackupAttributeToItemAtPath(const std::optional<std::string>& path);
  // A file URL is its path here.
  static bool addSkipBackupAttributeToItemAtURL(const std::optional<std::filesystem::path>& url);
};

}  // namespace kuv
