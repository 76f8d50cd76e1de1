#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/os/DataFolder.h"
#include "platform/os/Files.h"
#include "platform/os/Keychain.h"
#include "platform/os/PropertyList.h"
#include "platform/os/Settings.h"
#include "platform/os/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestSandbox.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

unsigned ModeOf(const fs::path& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(UserDefaults, ValuesOutliveTheProcessInOnePropertyListFile) {
  tc::test::TestSandbox sandbox;
  auto& defaults = os::UserDefaults::Standard();
  defaults.SetString("larkspire_uid", "ABC20240101120000");
  defaults.SetObject("n", 7);
  defaults.SetString("gone", "x");
  defaults.RemoveObjectForKey("gone");
  EXPECT_TRUE(defaults.Synchronize());

  tc::test::TestSandbox::ForgetLoadedStores();
  auto& again = os::UserDefaults::Standard();
  EXPECT_EQ(again.StringForKey("larkspire_uid"), "ABC20240101120000");
  EXPECT_EQ(again.ObjectForKey("n"), nlohmann::json(7));
  EXPECT_FALSE(again.StringForKey("n")) << "a number is not a text";
  EXPECT_FALSE(again.ObjectForKey("gone"));
  // Atomic writes leave no temporary files behind.
  EXPECT_EQ(FilesIn(sandbox.DataFolder()), std::vector<fs::path>{"UserDefaults.plist"});
  EXPECT_TRUE(os::FromPropertyList(*os::ReadFile(again.File())));
}

TEST(UserDefaults, DamagedFileIsSetAsideAndKept) {
  tc::test::TestSandbox sandbox;
  tc::test::LogCapture log;
  const fs::path file = sandbox.DataFolder() / "UserDefaults.plist";
  std::ofstream(file) << "not a property list";
  auto& defaults = os::UserDefaults::Standard();
  EXPECT_FALSE(defaults.StringForKey("larkspire_installkey"));
  EXPECT_EQ(log.CountContaining("set aside"), 1);
  defaults.SetString("k", "v");
  const auto files = FilesIn(sandbox.DataFolder());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(*os::ReadFile(sandbox.DataFolder() / files[1]), "not a property list");
  EXPECT_NE(files[1].string().find(".damaged-"), std::string::npos);

  // A second damage never overwrites the first copy.
  tc::test::TestSandbox::ForgetLoadedStores();
  std::ofstream(file, std::ios::trunc) << "damaged again";
  os::UserDefaults::Standard();
  const auto after = FilesIn(sandbox.DataFolder());
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(*os::ReadFile(sandbox.DataFolder() / after[0]), "not a property list");
  EXPECT_EQ(*os::ReadFile(sandbox.DataFolder() / after[1]), "damaged again");
}

TEST(Keychain, ItemsLiveInAPrivateFileThatOutlivesTheDataFolder) {
  tc::test::TestSandbox sandbox;
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "acct"));
  ASSERT_TRUE(os::Keychain::AddGenericPassword("svc", "acct", std::string("id\0bytes", 8),
                                               os::Keychain::kAccessibleAfterFirstUnlock));
  EXPECT_FALSE(os::Keychain::AddGenericPassword("svc", "acct", "other", "ck"))
      << "an existing item is not replaced";
  EXPECT_EQ(os::Keychain::CopyGenericPassword("svc", "acct"), std::string("id\0bytes", 8));
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "other"));
  EXPECT_EQ(ModeOf(sandbox.KeychainFile()), 0600u);

  fs::remove_all(sandbox.DataFolder());
  EXPECT_EQ(os::Keychain::CopyGenericPassword("svc", "acct"), std::string("id\0bytes", 8));
  EXPECT_TRUE(os::Keychain::DeleteGenericPassword("svc", "acct"));
  EXPECT_FALSE(os::Keychain::DeleteGenericPassword("svc", "acct"));
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "acct"));
}

TEST(Keychain, DefaultPathIsOutsideTheDataFolder) {
  const fs::path data = os::DataFolder();
  const fs::path keychain = os::Keychain::DefaultPath();
  EXPECT_NE(keychain.string().rfind(data.string(), 0), 0u);
}

TEST(Keychain, DamagedFileIsSetAsideAndTheKeychainStartsEmpty) {
  tc::test::TestSandbox sandbox;
  tc::test::LogCapture log;
  fs::create_directories(sandbox.KeychainFile().parent_path());
  std::ofstream(sandbox.KeychainFile()) << "garbage";
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "acct"));
  EXPECT_EQ(log.CountContaining("set aside"), 1);
  EXPECT_TRUE(os::Keychain::AddGenericPassword("svc", "acct", "v", "ck"));
  EXPECT_EQ(FilesIn(sandbox.KeychainFile().parent_path()).size(), 2u);
}

TEST(DataFolder, DocumentsAndExcludeFromBackup) {
  tc::test::TestSandbox sandbox;
  const auto docs = os::DocumentsFolder();
  ASSERT_TRUE(docs);
  EXPECT_TRUE(fs::is_directory(*docs));
  std::string error;
  EXPECT_FALSE(os::ExcludeFromBackup(*docs / "missing", &error));
  EXPECT_FALSE(error.empty());
  const fs::path file = *docs / "file";
  std::ofstream(file) << "x";
  if (!os::ExcludeFromBackup(file, &error)) GTEST_SKIP() << "no user attributes here: " << error;
  EXPECT_TRUE(os::IsExcludedFromBackup(file));
}

TEST(Settings, DottedPathsAndADamagedFileReadAsEmptyWithoutLeakingValues) {
  tc::test::TestSandbox sandbox(nlohmann::json{
      {"kuv", {{"app_id", "7"}, {"app_secret", "s3cr3t-value"}}}, {"n", 2.5}});
  EXPECT_EQ(os::Settings::Text("kuv.app_id"), "7");
  EXPECT_EQ(os::Settings::Text("kuv.missing", "fallback"), "fallback");
  EXPECT_EQ(os::Settings::Text("n", "fallback"), "fallback") << "a number is not a text";
  EXPECT_EQ(os::Settings::Number("n", 0), 2.5);

  tc::test::LogCapture log;
  std::ofstream(sandbox.SettingsFile(), std::ios::trunc) << "{\"kuv\": {\"app_secret\": \"s3cr3t-value\"";
  os::Settings::Load(sandbox.SettingsFile());
  EXPECT_EQ(os::Settings::Text("kuv.app_id"), "");
  EXPECT_EQ(log.CountContaining("damaged"), 1);
  EXPECT_FALSE(log.Contains("s3cr3t-value"));
}

}  // namespace
