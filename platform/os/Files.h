#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// Whole-file reads and writes. A write goes to a temporary file beside the target, is flushed to
// disk and renamed over it, so a reader sees the old file or the new one, never half of one.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// A read that tells a missing file from one that exists and cannot be read (no permission, a
// folder in its place, an I/O error): a store must never replace the second kind.
struct FileRead {
  enum class Status { Ok, Missing, Unreadable };
  Status status = Status::Missing;
  std::string bytes;   // Ok only
  std::string reason;  // Unreadable only
};
FileRead ReadFileChecked(const std::filesystem::path& path);
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                   std::filesystem::perms::owner_write |
                                                   std::filesystem::perms::group_read |
                                                   std::filesystem::perms::others_read,
                     std::string* error = nullptr);

// Moves a damaged file out of the way (to "<name>.damaged-<time>", never over an earlier one) so
// that nothing reads it again and nothing is lost; logs why. Answers the new path, or an empty path when the move failed.
std::filesystem::path SetAsideDamaged(const std::filesystem::path& path, std::string_view why);

}  // namespace os
