#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

namespace tc::test {

// A fresh temporary world for one test: data folder, keychain file (outside the data folder) and
// settings file, all below one temporary folder that is removed afterwards. The process-wide
// stores are pointed at them and reset, so every test starts as a fresh installation.
class TestSandbox {
 public:
  explicit TestSandbox(const nlohmann::json& settings = DefaultSettings());
  ~TestSandbox();
  TestSandbox(const TestSandbox&) = delete;
  TestSandbox& operator=(const TestSandbox&) = delete;

  // Bundle facts and a screen; no service values.
  static nlohmann::json DefaultSettings();

  const std::filesystem::path& Root() const { return root_; }
  std::filesystem::path DataFolder() const { return root_ / "data"; }
  std::filesystem::path KeychainFile() const { return root_ / "keychain" / "keychain.plist"; }
  std::filesystem::path SettingsFile() const { return root_ / "settings.json"; }

  // Rewrites the settings file and reloads it.
  void SetSettings(const nlohmann::json& settings);
  // What a new run of the same installation sees: the stores are read from disk again.
  static void ForgetLoadedStores();

 private:
  std::filesystem::path root_;
};

}  // namespace tc::test
