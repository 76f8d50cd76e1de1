#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// The keychain's generic-password items, kept in one 0600 property-list file outside the data
// folder, so that an item outlives the removal of the application's data (as the phone's
// keychain does). Path: TAPCLIMB_KEYCHAIN, else $XDG_CONFIG_HOME/tapclimb/keychain.plist (default
// ~/.config/tapclimb/keychain.plist). Items are read from the file on every call. A damaged file
// is set aside (its items are not lost) and the keychain starts empty.
class Keychain {
 public:
  static std::filesystem::path DefaultPath();
  static std::filesystem::path Path();
  // Moves the keychain for the rest of the process (tests); an empty path restores the default.
  static void SetPath(const std::filesystem::path& path);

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
