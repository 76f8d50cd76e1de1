/*
 * Points the process-wide stores at files below a new temporary folder and resets them on entry
 * and exit. The folder comes first because the other paths derive from it. Since those stores are
 * shared, two sandboxes alive together would redirect each other.
 */
#include "tests/support/TestSandbox.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/os/DataFolder.h"
#include "platform/os/Keychain.h"
#include "platform/os/MainQueue.h"
#include "platform/os/Settings.h"
#include "platform/os/UserDefaults.h"

namespace tc::test {

TestSandbox::TestSandbox(const nlohmann::json& settings) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tapclimb-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so `pattern` holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  std::filesystem::create_directories(DataFolder());
  os::SetDataFolder(DataFolder());
  os::Keychain::SetPath(KeychainFile());
  os::MainQueue::Main().Clear();
  SetSettings(settings);
  ForgetLoadedStores();
}

TestSandbox::~TestSandbox() {
  os::MainQueue::Main().Clear();
  ForgetLoadedStores();
  os::Keychain::SetPath({});
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ec);
}

nlohmann::json TestSandbox::DefaultSettings() {
  return {{"bundle",
           {{"identifier", "com.example.sandbox"},
            {"display_name", "Sandbox"},
            {"short_version", "1.2"}}},
          {"device", {{"screen", {{"width_points", 320}, {"height_points", 568}, {"scale", 2}}}}}};
}

void TestSandbox::SetSettings(const nlohmann::json& settings) {
  // The temporary stream closes at the end of this statement, so the file is fully written before
  // Load reads it.
  std::ofstream(SettingsFile()) << settings.dump(2);
  os::Settings::Load(SettingsFile());
}

void TestSandbox::ForgetLoadedStores() {
  os::UserDefaults::ResetStandard();
  os::Keychain::ForgetLoaded();
}

}  // namespace tc::test
