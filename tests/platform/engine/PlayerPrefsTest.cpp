/*
 * Exercises PlayerPrefs against a real file on disk: values go in through its calls, and the tests
 * then look at what comes back, at the file's text and at the names left in its folder. The
 * fixture's helpers read and plant that file, while Restart or Reload makes the stored state be
 * taken up afresh. Two failures are kept apart: a damaged file is set aside and defaults take
 * over, but one that cannot be read stays where it is and saving fails. Debug's echo and the data
 * folder are shared settings, so a test that changes them puts them back at its end.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class PlayerPrefsTest : public EngineTest {
 protected:
  // A file that is missing or cannot be opened gives an empty string, not an error, so callers can
  // poll before the first write.
  std::string ReadFile() {
    std::ifstream in(PlayerPrefs::FilePath(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void WriteFile(const std::string& text) {
    // The temporary stream replaces the old contents and closes at the end of this statement, so
    // the text is in place for the next one.
    std::ofstream(PlayerPrefs::FilePath(), std::ios::binary) << text;
  }
  // Waits, generously, for the file to hold that text; the writer thread works on its own time.
  bool FileSoonHolds(const std::string& fragment) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      if (ReadFile().find(fragment) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  std::vector<std::string> FilesInDataDir() {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dataDir_)) names.push_back(e.path().filename().string());
    // Directory iteration has no promised order; sorting lets callers compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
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
  // A string that looks like a number is not converted: "7" read as an int gives the default 3.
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
    // The old engine goes first, so nothing it does on its way out can overwrite the damaged text
    // planted next.
    engine_.reset();
    WriteFile(damaged);
    PlayerPrefs::Reload();
    engine_ = std::make_unique<Engine>();
    EXPECT_EQ(PlayerPrefs::GetInt("best", -1), -1);
    // The count grows by one each round, so a newly set-aside file must not replace an earlier
    // one: seven cases leave seven files.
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
  // A directory under the temporary file's name cannot be opened for writing, even by root, which
  // permission bits alone would not stop.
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

TEST_F(PlayerPrefsTest, ChangesReachTheDiskWithoutASave) {
  PlayerPrefs::SetInt("best", 41);
  PlayerPrefs::SetString("name", "kept");
  EXPECT_TRUE(FileSoonHolds("i best 41")) << ReadFile();
  // Going to the background writes at once, on the writer thread.
  PlayerPrefs::SetInt("best", 42);
  eng().SetPaused(true);
  EXPECT_TRUE(FileSoonHolds("i best 42")) << ReadFile();
  eng().SetPaused(false);
  PlayerPrefs::Reload();
  // Set once, before the first write; finding it after the reload shows that the later write of
  // "best" kept the other keys.
  EXPECT_EQ(PlayerPrefs::GetString("name"), "kept");
  EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath().string() + ".tmp"));
}

// Runs the check as a user who cannot read a file of mode 000 (as root, in a child process that
// gives its rights up); true when it held.
bool AsUnprivilegedUser(const std::function<bool()>& check) {
  if (::geteuid() != 0) return check();
  const passwd* nobody = ::getpwnam("nobody");
  // Without such an account the check counts as not held, so the test fails instead of passing
  // unchecked.
  if (!nobody) return false;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The group must change first: once the user id is given up, the process no longer has the
    // right to change its group.
    const bool dropped = ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
    ::_exit(dropped && check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsNeverReplaced) {
  Debug::SetEcho(false);
  // A folder where the file goes reads as unreadable for everyone, root included.
  std::filesystem::create_directories(PlayerPrefs::FilePath() / "inside");
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("best", -1), -1);
  PlayerPrefs::SetInt("best", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("best"), 5);  // the session goes on in memory
  EXPECT_FALSE(PlayerPrefs::Save());
  // Quitting is one more moment at which the file might be written; the folder must outlast it
  // too.
  eng().Quit();
  EXPECT_TRUE(std::filesystem::is_directory(PlayerPrefs::FilePath() / "inside"));
  EXPECT_EQ(FilesInDataDir(), std::vector<std::string>{"prefs.txt"});
  int warnings = 0;
  for (auto& e : Debug::Captured()) warnings += e.text.find("cannot read") != std::string::npos;
  // One warning in all, although the file was loaded, changed, saved and quit over.
  EXPECT_EQ(warnings, 1);
  // The folder has to go before a plain file can be written under the same name.
  std::filesystem::remove_all(PlayerPrefs::FilePath());

  // A file its user may not read.
  WriteFile("tapclimb-prefs 1\ni best 77\nend 1\n");
  ::chmod(PlayerPrefs::FilePath().c_str(), 0);
  ::chmod(dataDir_.c_str(), 0777);  // the folder itself stays writable
  PlayerPrefs::Reload();
  const bool held = AsUnprivilegedUser([] {
    // Loads again inside the check, because a parent running as root can read the file despite its
    // mode and may already hold 77.
    PlayerPrefs::Reload();
    const bool defaults = PlayerPrefs::GetInt("best", -1) == -1;
    PlayerPrefs::SetInt("best", 1);
    // The log is searched here because a forked child captures messages in its own memory, which
    // the parent never sees.
    return defaults && !PlayerPrefs::Save() && Debug::Contains("Permission denied");
  });
  EXPECT_TRUE(held);
  ::chmod(PlayerPrefs::FilePath().c_str(), 0600);
  EXPECT_EQ(ReadFile(), "tapclimb-prefs 1\ni best 77\nend 1\n");
  EXPECT_EQ(FilesInDataDir(), std::vector<std::string>{"prefs.txt"});
  Debug::SetEcho(true);
}

}  // namespace
