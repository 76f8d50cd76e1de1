/*
 * Stores one dictionary per integer key as a property list file and reads it back. Both directions
 * get the file from fileOfKey, so they agree on its name as long as the application's name and
 * version stay the same. Reading answers nullopt for a missing, unreadable or damaged file.
 */
#include "native/JXKuvKit/KuvLib/KuvLocalSetting.h"

#include "native/JXKuvKit/KuvLib/KuvFileUtil.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"
#include "platform/os/Log.h"
#include "platform/os/PropertyList.h"

namespace kuv {

std::optional<std::filesystem::path> KuvLocalSetting::fileOfKey(int key) {
  const auto docs = os::DocumentsFolder();
  if (!docs) {
    os::Log("Documents 目录未找到");
    return std::nullopt;
  }
  os::Log("docDir: " + docs->string());
  auto& meta = KuvMetaInfo::getInstance();
  // For the name "App", version "1.2" and key 7 the file is "Appconfig1.27".
  return *docs / (meta.getAppName() + "config" + meta.getAppVersionName() + std::to_string(key));
}

std::optional<Dictionary> KuvLocalSetting::getStringValueByKey(int key) {
  return getStringValueByKey(key, "");
}

std::optional<Dictionary> KuvLocalSetting::getStringValueByKey(int key, const std::string&) {
  const auto file = fileOfKey(key);
  if (!file) return std::nullopt;
  const auto bytes = os::ReadFile(*file);
  if (!bytes) return std::nullopt;
  auto value = os::FromPropertyList(*bytes);
  if (!value) {
    // Bytes that do not decode are handed to SetAsideDamaged, and the caller sees the same nullopt
    // as for a key that was never stored.
    os::SetAsideDamaged(*file, "not an archive");
    return std::nullopt;
  }
  return value;
}

bool KuvLocalSetting::setStringValueByKey(int key, const Dictionary& value) {
  const auto file = fileOfKey(key);
  if (!file) return false;
  // This preset text is what gets logged when the conversion fails, because the write that would
  // fill in its own reason is then skipped.
  std::string error = "nested too deeply to be archived";
  const auto bytes = os::ToPropertyList(value);
  if (!bytes || !os::WriteFileAtomic(*file, *bytes,
                           std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                           &error)) {
    os::Log("config archive " + file->filename().string() + " could not be written: " + error);
    return false;
  }
  // Marking follows the write because it needs an existing file; its result does not change the
  // answer, as the value is already stored.
  KuvFileUtil::addSkipBackupAttributeToItemAtPath(file->string());
  os::Log("config 归档成功！");
  return true;
}

}  // namespace kuv
