#pragma once
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace os {

// The application's user defaults: a dictionary kept in memory and in a property-list file of
// the data folder ("UserDefaults.plist"). Every change is written at once (atomically), so
// Synchronize only retries a write that failed. A damaged file is set aside and the defaults
// start empty. A file that exists but cannot be read is never replaced: the defaults then live in
// memory for the rest of the process, with one warning. Safe from any thread.
class UserDefaults {
 public:
  // The defaults of the current data folder, loaded on first use.
  static UserDefaults& Standard();
  // Forgets the loaded defaults; the next Standard() reads the file of the current data folder.
  static void ResetStandard();

  explicit UserDefaults(std::filesystem::path file);

  std::optional<std::string> StringForKey(std::string_view key) const;
  std::optional<nlohmann::json> ObjectForKey(std::string_view key) const;
  void SetObject(std::string_view key, nlohmann::json value);
  void SetString(std::string_view key, std::string_view value) { SetObject(key, std::string(value)); }
  void RemoveObjectForKey(std::string_view key);
  bool Synchronize();

  const std::filesystem::path& File() const { return file_; }

 private:
  bool WriteLocked();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  nlohmann::json values_ = nlohmann::json::object();
  bool dirty_ = false;
  bool memoryOnly_ = false;  // the file exists and cannot be read: never written
};

}  // namespace os
