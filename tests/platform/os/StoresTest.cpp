/*
 * Checks the stores that keep data on disk: atomic file writes, user defaults, the keychain, the
 * data folder and the settings. Each store test works in a sandbox of its own folders, and a store
 * is dropped from memory or prepared on disk first so that the next access has to load the file. A
 * damaged defaults or keychain file is moved aside and kept, while one that cannot be read is left
 * untouched and the values live in memory. Whole folder listings are compared, so a stray
 * temporary file or copy also fails a test.
 */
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

// Lists bare names without going into subfolders. They are sorted because a directory iterator
// gives no fixed order, and the tests compare whole lists and pick files by index.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// The mask drops the file type bits, so the result compares directly with an octal mode such as
// 0600.
unsigned ModeOf(const fs::path& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(Files, AnAtomicWriteMakesMissingFoldersAndLeavesNoTemporaryFileEvenWhenItFails) {
  tc::test::TestSandbox sandbox;
  const fs::path root = sandbox.Root() / "files";
  const fs::path file = root / "new" / "deeper" / "store.json";
  ASSERT_TRUE(os::WriteFileAtomic(file, "one"));
  EXPECT_EQ(os::ReadFile(file), "one");
  fs::remove_all(root / "new");  // removed behind the writer's back
  ASSERT_TRUE(os::WriteFileAtomic(file, "two", fs::perms::owner_read | fs::perms::owner_write));
  EXPECT_EQ(os::ReadFile(file), "two");
  EXPECT_EQ(ModeOf(file), 0600u);
  EXPECT_EQ(FilesIn(file.parent_path()), std::vector<fs::path>{"store.json"});

  const fs::path folder = root / "a folder";  // a folder where the file should go
  // A file cannot be renamed over a folder, so the write fails at its last step, after the new
  // content has been written elsewhere. The entry inside lets the test see that the folder's
  // content survives.
  fs::create_directories(folder / "inside");
  std::string error;
  EXPECT_FALSE(os::WriteFileAtomic(folder, "three", fs::perms::owner_read | fs::perms::owner_write, &error));
  EXPECT_EQ(error.rfind("rename: ", 0), 0u) << error;
  // This is the folder that holds the target, and it must show no leftover from the failed write.
  EXPECT_EQ(FilesIn(root), (std::vector<fs::path>{"a folder", "new"}));
  EXPECT_EQ(FilesIn(folder), std::vector<fs::path>{"inside"});
}

TEST(UserDefaults, ValuesOutliveTheProcessInOnePropertyListFile) {
  tc::test::TestSandbox sandbox;
  auto& defaults = os::UserDefaults::Standard();
  defaults.SetString("larkspire_uid", "ABC20240101120000");
  defaults.SetObject("n", 7);
  defaults.SetString("gone", "x");
  defaults.RemoveObjectForKey("gone");
  EXPECT_TRUE(defaults.Synchronize());

  // This stands in for a restart: the next Standard() has to read the values back from the file.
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
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before Standard() loads the file.
  std::ofstream(file) << "not a property list";
  auto& defaults = os::UserDefaults::Standard();
  EXPECT_FALSE(defaults.StringForKey("larkspire_installkey"));
  EXPECT_EQ(log.CountContaining("set aside"), 1);
  defaults.SetString("k", "v");
  const auto files = FilesIn(sandbox.DataFolder());
  // The damaged file was moved away, so the second file here is a new one saved by SetString
  // without a call to Synchronize. The plain name sorts before the longer one with the suffix,
  // which makes files[1] the copy.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(*os::ReadFile(sandbox.DataFolder() / files[1]), "not a property list");
  EXPECT_NE(files[1].string().find(".damaged-"), std::string::npos);

  // A second damage never overwrites the first copy.
  tc::test::TestSandbox::ForgetLoadedStores();
  std::ofstream(file, std::ios::trunc) << "damaged again";
  os::UserDefaults::Standard();
  const auto after = FilesIn(sandbox.DataFolder());
  // Nothing was set after this load, so no new defaults file exists and both entries are set-aside
  // copies, the older one first.
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(*os::ReadFile(sandbox.DataFolder() / after[0]), "not a property list");
  EXPECT_EQ(*os::ReadFile(sandbox.DataFolder() / after[1]), "damaged again");
}

TEST(Keychain, ItemsLiveInAPrivateFileThatOutlivesTheDataFolder) {
  tc::test::TestSandbox sandbox;
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "acct"));
  // The length is given because a plain literal would end at the zero byte; 2 + 1 + 5 characters
  // make 8. Stored data may hold any byte.
  ASSERT_TRUE(os::Keychain::AddGenericPassword("svc", "acct", std::string("id\0bytes", 8),
                                               os::Keychain::kAccessibleAfterFirstUnlock));
  // Changing an item therefore takes a delete and then an add.
  EXPECT_FALSE(os::Keychain::AddGenericPassword("svc", "acct", "other", "ck"))
      << "an existing item is not replaced";
  EXPECT_EQ(os::Keychain::CopyGenericPassword("svc", "acct"), std::string("id\0bytes", 8));
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "other"));
  EXPECT_EQ(ModeOf(sandbox.KeychainFile()), 0600u);

  fs::remove_all(sandbox.DataFolder());
  EXPECT_EQ(os::Keychain::CopyGenericPassword("svc", "acct"), std::string("id\0bytes", 8));
  EXPECT_TRUE(os::Keychain::DeleteGenericPassword("svc", "acct"));
  // A second delete finds nothing and says so, which lets a caller tell the two cases apart.
  EXPECT_FALSE(os::Keychain::DeleteGenericPassword("svc", "acct"));
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "acct"));
}

TEST(Keychain, DefaultPathIsOutsideTheDataFolder) {
  const fs::path data = os::DataFolder();
  const fs::path keychain = os::Keychain::DefaultPath();
  // rfind with position 0 gives 0 only for a prefix, so this says that the keychain path does not
  // begin with the data folder.
  EXPECT_NE(keychain.string().rfind(data.string(), 0), 0u);
}

TEST(Keychain, DamagedFileIsSetAsideAndTheKeychainStartsEmpty) {
  tc::test::TestSandbox sandbox;
  tc::test::LogCapture log;
  // An output stream does not create folders, so the parent has to exist before the damaged file
  // can be placed.
  fs::create_directories(sandbox.KeychainFile().parent_path());
  std::ofstream(sandbox.KeychainFile()) << "garbage";
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "acct"));
  EXPECT_EQ(log.CountContaining("set aside"), 1);
  EXPECT_TRUE(os::Keychain::AddGenericPassword("svc", "acct", "v", "ck"));
  // The two files are the set-aside copy and the new keychain written by the add.
  EXPECT_EQ(FilesIn(sandbox.KeychainFile().parent_path()).size(), 2u);
}

TEST(Keychain, AnItemWhoseServiceIsNotATextIsSkippedAndKept) {
  tc::test::TestSandbox sandbox;
  tc::test::LogCapture log;
  // Both items share the account, so only the service tells them apart. The first has a number
  // there, which the keychain cannot match against a text.
  const nlohmann::json items = {
      {{"svce", 42}, {"acct", "acct"}, {"pdmn", "ck"}, {"v_Data", nlohmann::json::binary({1})}},
      {{"svce", "svc"}, {"acct", "acct"}, {"pdmn", "ck"}, {"v_Data", nlohmann::json::binary({'v'})}}};
  fs::create_directories(sandbox.KeychainFile().parent_path());
  std::ofstream(sandbox.KeychainFile()) << *os::ToPropertyList(items);
  EXPECT_EQ(os::Keychain::CopyGenericPassword("svc", "acct"), "v");
  // The number 42 is not turned into the text "42" for the lookup.
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("42", "acct"));
  // One line after two lookups: the file is loaded and checked once, not on each call.
  EXPECT_EQ(log.Count("keychain item 0 skipped: its service or account is not a text"), 1);
  ASSERT_TRUE(os::Keychain::AddGenericPassword("other", "acct", "w", "ck"));
  const auto stored = os::FromPropertyList(*os::ReadFile(sandbox.KeychainFile()));
  ASSERT_TRUE(stored);
  // Three items: the skipped one, the one already there and the new one. Saving must write back
  // what loading could not use, or the next add would erase it.
  ASSERT_EQ(stored->size(), 3u);
  EXPECT_EQ((*stored)[0], items[0]) << "the skipped item stays in the file";
}

// A keychain or defaults file that exists and cannot be read. Tests may run as root, who reads
// any file: a folder in the file's place cannot be read by anyone.
TEST(Keychain, AnUnreadableFileIsNeverReplaced) {
  tc::test::TestSandbox sandbox;
  tc::test::LogCapture log;
  fs::create_directories(sandbox.KeychainFile());
  std::ofstream(sandbox.KeychainFile() / "inside") << "kept";
  EXPECT_FALSE(os::Keychain::CopyGenericPassword("svc", "acct"));
  // The add succeeds although the item cannot reach the disk; it lasts only as long as the loaded
  // keychain.
  ASSERT_TRUE(os::Keychain::AddGenericPassword("svc", "acct", "v", "ck"));
  EXPECT_EQ(os::Keychain::CopyGenericPassword("svc", "acct"), "v") << "kept in memory";
  EXPECT_TRUE(os::Keychain::DeleteGenericPassword("svc", "acct"));
  EXPECT_EQ(log.CountContaining("cannot be read"), 1) << "one warning";
  EXPECT_TRUE(fs::is_directory(sandbox.KeychainFile()));
  EXPECT_EQ(*os::ReadFile(sandbox.KeychainFile() / "inside"), "kept");
  // Unlike a damaged file, an unreadable one is not set aside, so no second name appears.
  EXPECT_EQ(FilesIn(sandbox.KeychainFile().parent_path()), std::vector<fs::path>{"keychain.plist"});
}

TEST(Keychain, SavingLeavesTheModeOfAnExistingFolderAlone) {
  tc::test::TestSandbox sandbox;
  const fs::path folder = sandbox.KeychainFile().parent_path();
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec |
                              fs::perms::group_read | fs::perms::group_exec);
  // As root the write succeeds whatever the mode; as a user it fails. Either way the folder
  // keeps the mode its owner gave it.
  os::Keychain::AddGenericPassword("svc", "acct", "v", "ck");
  EXPECT_EQ(ModeOf(folder), 0750u);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  os::Keychain::AddGenericPassword("svc2", "acct", "v", "ck");
  EXPECT_EQ(ModeOf(folder), 0500u);
  // Without write permission on the folder, an ordinary user could not remove its content in the
  // next step.
  fs::permissions(folder, fs::perms::owner_all);

  // A folder the keychain makes itself is private.
  fs::remove_all(folder);
  // The same service and account were added above, and an item still in memory would make the next
  // add fail as a duplicate.
  os::Keychain::ForgetLoaded();
  ASSERT_TRUE(os::Keychain::AddGenericPassword("svc", "acct", "v", "ck"));
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(Keychain, WithoutAnyHomeFolderItIsKeptInMemoryWithOneLine) {
  tc::test::TestSandbox sandbox;
  tc::test::LogCapture log;
  struct Saved {
    const char* name;
    // Empty means the variable was not set, which differs from set to an empty text, so the end of
    // the test can restore either state. The value is copied because the pointer from getenv may
    // not outlast unsetenv.
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "TAPCLIMB_KEYCHAIN"}) {
    const char* v = std::getenv(name);
    saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    ::unsetenv(name);
  }
  // Clears the sandbox's own path, so the keychain has to fall back on its default, which is empty
  // without a home folder.
  os::Keychain::SetPath({});
  EXPECT_TRUE(os::Keychain::DefaultPath().empty());
  EXPECT_TRUE(os::Keychain::AddGenericPassword("svc", "acct", "v", "ck"));
  EXPECT_EQ(os::Keychain::CopyGenericPassword("svc", "acct"), "v");
  EXPECT_EQ(log.CountContaining("neither HOME nor XDG_CONFIG_HOME"), 1);
  EXPECT_TRUE(os::Keychain::Path().empty()) << "nothing under /tmp";

  ::setenv("XDG_CONFIG_HOME", (sandbox.Root() / "xdg").c_str(), 1);
  EXPECT_EQ(os::Keychain::DefaultPath(), sandbox.Root() / "xdg/tapclimb/keychain.plist");
  // The environment belongs to the whole process, so later tests would otherwise see these
  // changes.
  for (const auto& s : saved)
    if (s.value) ::setenv(s.name, s.value->c_str(), 1);
    else ::unsetenv(s.name);
}

TEST(UserDefaults, AnUnreadableFileIsNeverReplaced) {
  tc::test::TestSandbox sandbox;
  tc::test::LogCapture log;
  const fs::path file = sandbox.DataFolder() / "UserDefaults.plist";
  // A folder in the file's place again stands for a file that exists but cannot be read.
  fs::create_directories(file);
  auto& defaults = os::UserDefaults::Standard();
  EXPECT_FALSE(defaults.StringForKey("larkspire_installkey"));
  defaults.SetString("larkspire_installkey", "K");
  // Synchronize reports success here although the values stay in memory, so its result does not
  // prove that they are on disk.
  EXPECT_TRUE(defaults.Synchronize());
  EXPECT_EQ(defaults.StringForKey("larkspire_installkey"), "K") << "kept in memory";
  EXPECT_EQ(log.CountContaining("cannot be read"), 1);
  EXPECT_TRUE(fs::is_directory(file));
  EXPECT_EQ(FilesIn(sandbox.DataFolder()), std::vector<fs::path>{"UserDefaults.plist"});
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
  // Some file systems have no user attributes. The skip comes after the missing-file checks, which
  // hold everywhere.
  if (!os::ExcludeFromBackup(file, &error)) GTEST_SKIP() << "no user attributes here: " << error;
  EXPECT_TRUE(os::IsExcludedFromBackup(file));
}

TEST(Settings, DottedPathsAndADamagedFileReadAsEmptyWithoutLeakingValues) {
  // A dotted path steps through nested objects: "kuv.app_id" looks up "kuv" and then "app_id"
  // inside it. A missing key or a value of another type gives the fallback.
  tc::test::TestSandbox sandbox(nlohmann::json{
      {"kuv", {{"app_id", "7"}, {"app_secret", "s3cr3t-value"}}}, {"n", 2.5}});
  EXPECT_EQ(os::Settings::Text("kuv.app_id"), "7");
  EXPECT_EQ(os::Settings::Text("kuv.missing", "fallback"), "fallback");
  EXPECT_EQ(os::Settings::Text("n", "fallback"), "fallback") << "a number is not a text";
  EXPECT_EQ(os::Settings::Number("n", 0), 2.5);

  tc::test::LogCapture log;
  // The closing braces are missing, so parsing fails right after the secret, where an error
  // message that quotes its input would reveal it.
  std::ofstream(sandbox.SettingsFile(), std::ios::trunc) << "{\"kuv\": {\"app_secret\": \"s3cr3t-value\"";
  os::Settings::Load(sandbox.SettingsFile());
  // The value "7" from the earlier load is gone too: a failed load empties the settings and does
  // not keep the old ones.
  EXPECT_EQ(os::Settings::Text("kuv.app_id"), "");
  EXPECT_EQ(log.CountContaining("damaged"), 1);
  EXPECT_FALSE(log.Contains("s3cr3t-value"));
}

}  // namespace
