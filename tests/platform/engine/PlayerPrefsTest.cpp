#include <fstream>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class PlayerPrefsTest : public EngineTest {
 protected:
  std::string ReadFile() {
    std::ifstream in(PlayerPrefs::FilePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void WriteFile(const std::string& text) {
    std::ofstream(PlayerPrefs::FilePath(), std::ios::binary) << text;
  }
  int DamagedFiles() {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(dataDir_))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestartExactly) {
  PlayerPrefs::SetInt("best", 1234);
  PlayerPrefs::SetFloat("volume", 0.1f);
  PlayerPrefs::SetString("name with spaces", "line one\nline two \\ tab\t");
  PlayerPrefs::SetString("empty", "");
  PlayerPrefs::SetInt("gone", 5);
  PlayerPrefs::DeleteKey("gone");
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("best"), 1234);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString("name with spaces"), "line one\nline two \\ tab\t");
  EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
}

TEST_F(PlayerPrefsTest, DefaultsForMissingKeysAndForAnotherType) {
  PlayerPrefs::SetString("text", "7");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("text", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetFloat("text", 2.5f), 2.5f);
  EXPECT_EQ(PlayerPrefs::GetString("missing", "d"), "d");
}

TEST_F(PlayerPrefsTest, SaveLeavesNoTemporaryFileAndWritesOnlyWhatChanged) {
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath().string() + ".tmp"));
  std::string first = ReadFile();
  EXPECT_NE(first.find("i a 1"), std::string::npos);
  PlayerPrefs::SetInt("a", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_EQ(ReadFile(), first);
}

TEST_F(PlayerPrefsTest, DamagedFilesAreSetAsideAndTheGameStartsWithDefaults) {
  PlayerPrefs::SetInt("best", 99);
  PlayerPrefs::SetString("s", "x");
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string good = ReadFile();
  const std::string cases[] = {
      good.substr(0, good.size() / 2),         // cut short
      good.substr(0, good.rfind("end")),        // closing line lost
      "garbage\n",                               // not ours
      "tapclimb-prefs 1\ni best x1\nend 1\n",    // bad number
      "tapclimb-prefs 1\ni best 1\nend 2\n",     // count does not match
      "tapclimb-prefs 1\ns k bad\\q\nend 1\n",   // bad escape
      std::string("\0\0\0\0", 4),
  };
  int expected = 0;
  Debug::SetEcho(false);
  for (const std::string& damaged : cases) {
    SCOPED_TRACE(damaged);
    engine_.reset();
    WriteFile(damaged);
    PlayerPrefs::Reload();
    engine_ = std::make_unique<Engine>();
    EXPECT_EQ(PlayerPrefs::GetInt("best", -1), -1);
    EXPECT_EQ(DamagedFiles(), ++expected);
    EXPECT_TRUE(Debug::Contains("is damaged"));
    Debug::ClearCaptured();
  }
  Debug::SetEcho(true);
  // The game goes on and saves a good file again.
  PlayerPrefs::SetInt("best", 7);
  ASSERT_TRUE(PlayerPrefs::Save());
  Restart();
  EXPECT_EQ(PlayerPrefs::GetInt("best"), 7);
}

TEST_F(PlayerPrefsTest, AnUnwritableFolderIsReportedNotIgnored) {
  auto blocked = dataDir_ / "blocked";
  std::filesystem::create_directories(blocked / "prefs.txt.tmp");  // a folder where the file goes
  os::SetDataFolder(blocked);
  PlayerPrefs::Reload();
  PlayerPrefs::SetInt("a", 1);
  Debug::SetEcho(false);
  EXPECT_FALSE(PlayerPrefs::Save());
  Debug::SetEcho(true);
  EXPECT_TRUE(Debug::Contains("cannot write"));
  os::SetDataFolder(dataDir_);
}

}  // namespace
