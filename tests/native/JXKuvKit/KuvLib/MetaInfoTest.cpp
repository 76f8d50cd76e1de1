/*
 * Checks the facts the SDK collects about device and application, and the places where it keeps
 * them. Some are worked out on each call from the settings or the environment, others are made
 * once and stored in the keychain, the user defaults or an archive file. The tests change a
 * source, or relaunch on the same sandbox, and see which values follow and which stay. File tests
 * also cover damaged archives and the mark that keeps a file out of backups.
 */
#include <cstdlib>
#include <fstream>

#include "native/JXKuvKit/KuvLib/KuvFileUtil.h"
#include "native/JXKuvKit/KuvLib/KuvLocalSetting.h"
#include "native/JXKuvKit/KuvLib/KuvMetaHive.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "platform/os/DataFolder.h"
#include "platform/os/Keychain.h"
#include "platform/os/PropertyList.h"
#include "platform/os/UserDefaults.h"
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"

namespace kuv::test {
namespace {

using MetaInfo = SdkTest;

// The scheme is matched in any letter case and may be missing. An IPv6 host keeps its brackets,
// and the colons inside them are not taken for the start of a port.
TEST_F(MetaInfo, HostOfAUrlDropsAnySchemePortAndPath) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://dc.example.com:8080/restapi.php", "dc.example.com"},
      {"https://dc.example.com/restapi.php", "dc.example.com"},
      {"HTTPS://dc.example.com", "dc.example.com"},
      {"http://dc.example.com", "dc.example.com"},
      {"dc.example.com/x", "dc.example.com"},
      {"127.0.0.1:9/restapi.php", "127.0.0.1"},
      {"http://[::1]:8080/x", "[::1]"},
      {"", ""},
  };
  for (const auto& [url, host] : cases) EXPECT_EQ(KuvMetaInfo::hostOfUrl(url), host) << url;
  EXPECT_EQ(KuvMetaInfo::getInstance().getCurrntNet("https://127.0.0.1:1/x"), 1);
  // A URL without a host gives 0, whereas the loopback address above gives 1 although its port and
  // path are of no account.
  EXPECT_EQ(KuvMetaInfo::getInstance().getCurrntNet("http://"), 0);
}

TEST_F(MetaInfo, FactsInTheirTextForms) {
  auto& meta = KuvMetaInfo::getInstance();
  // Each part is padded to two digits before joining: b becomes 0b, d becomes 0d and f becomes 0f.
  EXPECT_EQ(KuvMetaInfo::joinBssid("a0:b:3c:d:e5:f"), "a00b3c0de50f");
  EXPECT_EQ(KuvMetaInfo::joinBssid(""), "");
  EXPECT_EQ(meta.getResolution(), "640*1136");
  EXPECT_EQ(meta.getAppName(), "Sandbox");
  EXPECT_EQ(meta.getAppVersionName(), "1.2");
  EXPECT_EQ(meta.getDeviceKeyName(), "com.example.sandbox.Device");
  EXPECT_EQ(meta.getDeviceName().find(','), std::string::npos);
  // 2015-12-08 10:26:40 UTC is 18:26:40 in Shanghai.
  EXPECT_EQ(KuvMetaInfo::shanghaiTimeText(1449570400), "20151208182640");
  // Four digits for the year and two each for month, day, hour, minute and second make 14.
  EXPECT_EQ(meta.getCurTime().size(), 14u);

  ::setenv("TZ", "XST3:30", 1);  // 3 h 30 min behind GMT
  // Only whole hours are kept, cut towards zero: three and a half hours behind gives -3, not -4.
  EXPECT_EQ(meta.getCurTimeZone(), "-3");
  ::setenv("TZ", "YST-5:30", 1);
  // The sign in TZ is reversed by POSIX, so -5:30 lies east of Greenwich; the half hour is dropped
  // and no plus sign is written.
  EXPECT_EQ(meta.getCurTimeZone(), "5");

  ::setenv("LC_ALL", "de_AT.UTF-8", 1);
  EXPECT_EQ(meta.getLocal(), "de_AT");
  EXPECT_EQ(meta.getCountry(), "AT");
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
  EXPECT_EQ(meta.getLocal(), "de_AT") << "kept for the process";
  ::unsetenv("LC_ALL");
  ::unsetenv("TZ");
}

// Replaces the settings in mid-process and asks the same object again, so a value remembered from
// the first call would fail the test.
TEST_F(MetaInfo, VersionAndAdvertisingIdFollowAReloadOfTheSettings) {
  auto& meta = KuvMetaInfo::getInstance();
  auto settings = tc::test::TestSandbox::DefaultSettings();
  settings["device"]["advertising_id"] = "AAAA-1";
  sandbox.SetSettings(settings);
  EXPECT_EQ(meta.getAppVersionName(), "1.2");
  EXPECT_EQ(meta.getIDFA(), "AAAA-1");
  settings["bundle"]["short_version"] = "1.3";
  settings["device"]["advertising_id"] = "BBBB-2";
  sandbox.SetSettings(settings);
  EXPECT_EQ(meta.getAppVersionName(), "1.3");
  EXPECT_EQ(meta.getIDFA(), "BBBB-2");
}

TEST_F(MetaInfo, DeviceIdOutlivesReinstallationWhileTheInstallKeyDoesNot) {
  auto& meta = KuvMetaInfo::getInstance();
  const std::string udid = meta.getUdid();
  // 36 characters are the length of a UUID written with its hyphens.
  EXPECT_EQ(udid.size(), 36u);
  EXPECT_EQ(meta.getUdid(), udid);
  const std::string installKey = meta.getInstallKey();
  EXPECT_EQ(meta.getInstallKey(), installKey);
  // The install key lives in the user defaults, which is why it does not survive the removal of
  // the data folder below.
  EXPECT_EQ(os::UserDefaults::Standard().StringForKey("larkspire_installkey"), installKey);

  // Reinstall: the application's data goes, the keychain stays.
  std::filesystem::remove_all(sandbox.DataFolder());
  Relaunch();
  // The instance is fetched again after the relaunch instead of reusing meta, which was obtained
  // before it.
  EXPECT_EQ(KuvMetaInfo::getInstance().getUdid(), udid);
  EXPECT_NE(KuvMetaInfo::getInstance().getInstallKey(), installKey);
}

TEST_F(MetaInfo, AnEmptyKeychainItemIsReplacedByANewId) {
  const std::string name = "com.example.sandbox.Device";
  // Plants an item that exists and decodes properly but holds an empty text, so mere presence in
  // the keychain is not enough.
  ASSERT_TRUE(os::Keychain::AddGenericPassword(name, name, *os::ToPropertyList(""), "ck"));
  const std::string udid = KuvMetaInfo::getInstance().getUdid();
  EXPECT_EQ(udid.size(), 36u);
  // The new id has also been written back; otherwise the next launch would make yet another one.
  EXPECT_EQ(KuvMetaInfo::getInstance().getDeviceIdFromKeychain(), udid);
}

TEST_F(MetaInfo, UserAgentIsMadeOnceAndStored) {
  const std::string ua = KuvMetaInfo::getInstance().getUA();
  EXPECT_FALSE(ua.empty());
  // Overwriting the stored text shows that later calls read the user defaults and neither build
  // the agent again nor keep it in memory.
  os::UserDefaults::Standard().SetString("larkspire_dc_useragent", "stored agent");
  EXPECT_EQ(KuvMetaInfo::getInstance().getUA(), "stored agent");
}

TEST_F(MetaInfo, LocalSettingsAreArchivedPerVersionAndExcludedFromBackup) {
  auto& store = KuvLocalSetting::getInstance();
  EXPECT_FALSE(store.getStringValueByKey(2));
  const Dictionary value = {{"dc", {{"dc_url", "http://x"}}}, {"n", 1}};
  ASSERT_TRUE(store.setStringValueByKey(2, value));
  EXPECT_EQ(store.getStringValueByKey(2), value);
  // A default is used only when nothing is stored under the key.
  EXPECT_EQ(store.getStringValueByKey(2, "ignored default"), value);
  // The name is built from the application name, "config", the version and the key: Sandbox,
  // config, 1.2 and 2.
  const auto file = *os::DocumentsFolder() / "Sandboxconfig1.22";
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(log.Count("config 归档成功！"), 1);
  // The backup mark is kept in a user attribute, which not every file system supports, so it is
  // checked only where it can work.
  if (UserAttributesWork()) {
    EXPECT_TRUE(os::IsExcludedFromBackup(file));
  }

  auto settings = tc::test::TestSandbox::DefaultSettings();
  settings["bundle"]["short_version"] = "1.3";
  sandbox.SetSettings(settings);
  // With version 1.3 the same key leads to another file name, so the archive of 1.2 is simply not
  // found.
  EXPECT_FALSE(store.getStringValueByKey(2)) << "a new version starts without cache";
}

TEST_F(MetaInfo, ADamagedArchiveIsSetAsideAndReadsAsNothing) {
  const auto file = *os::DocumentsFolder() / "Sandboxconfig1.22";
  // The text begins like a binary property list, so the damage shows only when the rest is read.
  std::ofstream(file) << "bplist00 damaged";
  EXPECT_FALSE(KuvLocalSetting::getInstance().getStringValueByKey(2));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(log.CountContaining("set aside"), 1);
  int kept = 0;
  // The damaged bytes must survive exactly once, under another name in the same folder; the
  // iterator does not go into subfolders.
  for (const auto& e : std::filesystem::directory_iterator(*os::DocumentsFolder()))
    kept += ReadAll(e.path()) == "bplist00 damaged";
  EXPECT_EQ(kept, 1);
}

TEST_F(MetaInfo, SkipBackupMarksOnlyExistingFiles) {
  EXPECT_FALSE(KuvFileUtil::addSkipBackupAttributeToItemAtPath(std::nullopt));
  EXPECT_FALSE(KuvFileUtil::addSkipBackupAttributeToItemAtURL(std::nullopt));
  EXPECT_FALSE(KuvFileUtil::addSkipBackupAttributeToItemAtPath((sandbox.Root() / "missing").string()));
  // The refusals above need no attribute support, so they are checked everywhere before the test
  // may skip.
  if (!UserAttributesWork()) GTEST_SKIP() << "no user attributes on this file system";
  const auto file = sandbox.Root() / "present";
  std::ofstream(file) << "x";
  EXPECT_TRUE(KuvFileUtil::addSkipBackupAttributeToItemAtPath(file.string()));
  EXPECT_TRUE(os::IsExcludedFromBackup(file));
}

}  // namespace
}  // namespace kuv::test
