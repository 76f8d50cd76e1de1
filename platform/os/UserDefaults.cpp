/*
 * Keeps a JSON dictionary in memory and mirrors it to a property-list file. The constructor
 * settles how it begins: with the file's values, empty, or in memory only. SetObject and
 * RemoveObjectForKey change the dictionary and write it under one lock, raising dirty_ first so
 * that a failed write stays marked for Synchronize.
 */
#include "platform/os/UserDefaults.h"

#include <memory>

#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"
#include "platform/os/Log.h"
#include "platform/os/PropertyList.h"

namespace os {
namespace {

std::mutex g_standardMutex;
std::unique_ptr<UserDefaults> g_standard;

}  // namespace

UserDefaults& UserDefaults::Standard() {
  std::lock_guard lock(g_standardMutex);
  if (!g_standard) g_standard = std::make_unique<UserDefaults>(DataFolder() / "UserDefaults.plist");
  return *g_standard;
}

// Destroys the object, so a reference taken from Standard() earlier must not be used afterwards.
void UserDefaults::ResetStandard() {
  std::lock_guard lock(g_standardMutex);
  g_standard.reset();
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  const FileRead read = ReadFileChecked(file_);
  if (read.status == FileRead::Status::Missing) return;
  if (read.status == FileRead::Status::Unreadable) {
    memoryOnly_ = true;
    Log("user defaults " + file_.string() + " cannot be read (" + read.reason +
        "); the file is left as it is and defaults are kept in memory for this run only");
    return;
  }
  auto values = FromPropertyList(read.bytes);
  if (!values || !values->is_object()) {
    // memoryOnly_ stays false here, so the next change writes a new file under the same name.
    SetAsideDamaged(file_, "user defaults are not a property-list dictionary");
    return;
  }
  values_ = std::move(*values);
}

std::optional<std::string> UserDefaults::StringForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(std::string(key));
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<nlohmann::json> UserDefaults::ObjectForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(std::string(key));
  if (it == values_.end()) return std::nullopt;
  return *it;
}

void UserDefaults::SetObject(std::string_view key, nlohmann::json value) {
  std::lock_guard lock(mutex_);
  values_[std::string(key)] = std::move(value);
  dirty_ = true;
  WriteLocked();
}

void UserDefaults::RemoveObjectForKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  // Removing an absent key changes nothing and so costs no write.
  if (values_.erase(std::string(key)) == 0) return;
  dirty_ = true;
  WriteLocked();
}

bool UserDefaults::Synchronize() {
  std::lock_guard lock(mutex_);
  return !dirty_ || WriteLocked();
}

// The caller must hold mutex_, which is not recursive and so is not locked again here.
bool UserDefaults::WriteLocked() {
  if (memoryOnly_) {
    // Cleared although nothing reaches the disk, so that Synchronize reports success in
    // memory-only mode.
    dirty_ = false;
    return true;
  }
  // Stands as the reason when the conversion fails, since WriteFileAtomic is then not called.
  std::string error = "the values cannot be written as a property list";
  const auto bytes = ToPropertyList(values_);
  if (!bytes || !WriteFileAtomic(file_, *bytes,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 &error)) {
    Log("user defaults could not be written to " + file_.string() + ": " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace os
