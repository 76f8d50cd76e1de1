/*
 * Builds the six texts on first use and hands out references to them. Each accessor goes through
 * Get, whose function-local static runs the lambda once, even if several threads arrive together;
 * a setting changed later has no effect.
 */
#include "Assets/JXGameCore/AppInfo.h"

#include <filesystem>
#include <system_error>

#include "Assets/JXGameCore/LocalizedText.h"
#include "platform/os/Settings.h"

namespace jx {

struct AppInfo::Texts {
  std::string code, data, resource, resourcePath, version, language;
};

const AppInfo::Texts& AppInfo::Get() {
  static const Texts texts = [] {
    constexpr char sep = std::filesystem::path::preferred_separator;
    Texts t;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working directory stands in; should that fail too, the path
    // is empty and only the separator remains.
    t.code = (ec ? std::filesystem::current_path(ec) : exe.parent_path()).string() + sep;
    t.data = os::Settings::Text("app_info.data_folder", "Data") + sep;
    std::string three;
    for (const char* k : {"app_info.resource_folders.0", "app_info.resource_folders.1", "app_info.resource_folders.2"})
      three += os::Settings::Text(k, "Resources") + sep;
    // With "Data" and three times "Resources" this gives "Data/Resources/Resources/Resources/",
    // and resourcePath "/Resources/Resources/Resources/".
    t.resource = t.data + three;
    t.resourcePath = std::string(1, sep) + three;
    t.version = os::Settings::Text("app_info.version", "1.0");
    t.language = LocalizedText::kDefaultLanguage;
    return t;
  }();
  return texts;
}

const std::string& AppInfo::CodeFolder() { return Get().code; }
const std::string& AppInfo::DataFolder() { return Get().data; }
const std::string& AppInfo::ResourceFolder() { return Get().resource; }
const std::string& AppInfo::ResourcePath() { return Get().resourcePath; }
const std::string& AppInfo::Version() { return Get().version; }
const std::string& AppInfo::DefaultLanguage() { return Get().language; }

}  // namespace jx
