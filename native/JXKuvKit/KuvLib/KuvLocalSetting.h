#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

// Small archived values in files of the Documents folder, one file per integer key, named after
// the application's display name and short version ("%@config%@%d"), so that a new version does
// not read what an older one stored. The archive is a binary property list of the value.
class KuvLocalSetting : public KuvSingleton<KuvLocalSetting> {
 public:
  std::optional<Dictionary> getStringValueByKey(int key);
  // The default is not used: a key without a file answers nullopt.
  std::optional<Dictionary> getStringValueByKey(int key, const std::string& defaultValue);
  // Answers whether the value was stored.
  bool setStringValueByKey(int key, const Dictionary& value);

  // The file of a key, or nullopt without a Documents folder.
  std::optional<std::filesystem::path> fileOfKey(int key);
};

}  // namespace kuv
