#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// The keychain's generic-password items, kept in one 0600 property-list file outside the data
// folder, so that an item outlives the removal of the application's data (as the phone's
// keychain does). Path: TAPCLIMB_KEYCHAIN, else $XDG_CONFIG_HOME/tapclimb/keychain.plist, else
// ~/.config/tapclimb/keychain.plist.
//
// The file is read once and kept in memory; this process's own writes go through that copy, so
// it stays the file's content. Errors never cost a stored item:
// - a damaged file is set aside (its items are not lost) and the keychain starts empty;
// - a file that exists but cannot be read is left as it is (and so is its folder): the keychain
//   runs in memory for the rest of the process, with one warning;
// - without HOME, XDG_CONFIG_HOME and TAPCLIMB_KEYCHAIN there is no place that is surely the
//   user's: the keychain runs in memory, with one line saying so;
// - an item whose service or account is not a text is skipped with a log line and kept in the
//   file.
class Keychain {
 public:
  // Empty when no folder is given (see above).
  static std::filesystem::path DefaultPath();
  static std::filesystem::path Path();
  // Moves the keychain for the rest of the process (tests); an empty path restores the default.
  static void SetPath(const std::filesystem::path& path);
  // Drops the copy in memory, so that the next call reads the file again (a new run, in tests).
  static void ForgetLoaded();

  // Accessibility of an item: readable after the device's first unlock.
  static constexpr const char* kAccessibleAfterFirstUnlock = "ck";

  static std::optional<std::string> CopyGenericPassword(std::string_view service,
                                                        std::string_view account);
  // Fails when an item of that service and account already exists (delete it first).
  static bool AddGenericPassword(std::string_view service, std::string_view account,
                                 std::string_view data, std::string_view accessible);
  static bool DeleteGenericPassword(std::string_view service, std::string_view account);
};

}  // namespace os
