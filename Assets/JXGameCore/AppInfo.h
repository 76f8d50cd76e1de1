#pragma once
#include <string>

namespace jx {

// Six texts about the running application, made once; the fixed parts are settings.
struct AppInfo {
  static const std::string& CodeFolder();      // the folder of the running program, with a separator
  static const std::string& DataFolder();      // a fixed folder name, with a separator
  static const std::string& ResourceFolder();  // DataFolder() and three fixed folder names
  static const std::string& ResourcePath();    // a separator and the same three folder names
  static const std::string& Version();         // a fixed text
  static const std::string& DefaultLanguage();  // the language LocalizedText loads by default

 private:
  struct Texts;
  static const Texts& Get();
};

}  // namespace jx
