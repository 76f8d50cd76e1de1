/*
 * Runs the built game as a separate process and checks its exit status, its printed text and the
 * files it leaves; the option parser is tested directly, inside the test process. Short runs go
 * through a shell command that is read to its end. The endless run is a forked child whose output
 * pipe is polled, so that the test can kill it midway. Tests that touch files share a fixture that
 * makes a temporary folder before the test and deletes it afterwards.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/Options.h"
#include "tests/platform/engine/EngineFixture.h"

namespace {

struct Result {
  int status = -1;
  std::string output;  // stdout and stderr
};

// Runs a shell command and collects what it prints.
Result RunTapclimbCommand(const std::string& cmd) {
  // The status starts at -1, so a command whose pipe could not be opened fails the checks for 0, 1
  // or 2.
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  // pclose returns an encoded wait status, so the exit code has to be unpacked; an end by signal
  // has no exit code and becomes -1.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Runs the built program with those arguments (no shell words in them).
Result RunTapclimb(const std::string& args) {
  // popen captures standard output only, so the shell folds the error output into it. The quotes
  // keep a program path with spaces in one word, while the arguments go in as they are and callers
  // quote their paths with Q.
  return RunTapclimbCommand(std::string("'") + TAPCLIMB_BIN + "' " + args + " 2>&1");
}

// A file that cannot be opened gives an empty string, not an error, which lets a test poll for a
// file that does not exist yet.
std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program running on, with its standard output readable as it comes.
class Child {
 public:
  // The pipe has to exist before the fork so that both processes hold it. Only standard output is
  // redirected; the game's error output goes wherever the test's own goes.
  explicit Child(const std::vector<std::string>& args) {
    int fds[2];
    // Both ends close by themselves on exec. The copy that dup2 puts on descriptor 1 does not
    // inherit that flag, so it stays open for the game.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      // execv wants the program path first and a null pointer last. The other pointers borrow from
      // args, which stays alive until the exec.
      std::vector<char*> argv{const_cast<char*>(TAPCLIMB_BIN)};
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TAPCLIMB_BIN, argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has just closed its own write end; otherwise the pipe would stay open after the
    // game's death and a read would never see the end of it.
    out_ = fds[0];
  }
  // A failed ASSERT leaves the test early, and this still stops a game that would otherwise play
  // on.
  ~Child() {
    Kill();
    if (out_ >= 0) ::close(out_);
  }
  // Reads until the output holds that text; false when the program ends or a minute passes.
  bool WaitForOutput(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The search covers everything collected so far, so a text split over two reads is found and
    // one that came earlier returns at once.
    while (output_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      // A timeout or an interrupted poll goes round again, and the time check above decides
      // whether to give up.
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      output_.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  // Waiting after the kill reaps the process. Resetting the pid makes a second call harmless, as
  // when the test kills the game and the destructor follows.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string output_;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempFolder("app"); }
  void TearDown() override {
    // With an error code remove_all does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Quotes a path for the shell; it holds for paths that contain no single quote themselves.
  std::string Q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }
  std::filesystem::path dir_;
};

TEST_F(AppTest, HeadlessScreenshotWritesAPngOfTheLogicalSize) {
  const auto png = dir_ / "frame5.png";
  Result r = RunTapclimb("--headless --frames 5 --screenshot " + Q(png) + " --data-dir " + Q(dir_ / "data"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("frame 5"), std::string::npos) << r.output;

  png_image image;
  // libpng's simplified reader needs a zeroed struct with its version set before the first call.
  // The pixel format is chosen between the two read calls, and the buffer size follows from it:
  // 720 × 1280 × 4 bytes.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str())) << image.message;
  EXPECT_EQ(image.width, 720u);
  EXPECT_EQ(image.height, 1280u);
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) << image.message;
  EXPECT_EQ(pixels[3], 255) << "an opaque picture";
  // Nothing but the picture is left in its folder.
  int files = 0;
  // The iterator does not descend and the data folder is no regular file, so the count is 1 unless
  // something else was left beside the picture.
  for (auto& f : std::filesystem::directory_iterator(dir_)) files += f.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A wrong combination of options exits with 2, while a request that parses but cannot be met exits
// with 1.
TEST_F(AppTest, BadScreenshotRequestsGetAClearError) {
  Result noHeadless = RunTapclimb("--frames 1 --screenshot " + Q(dir_ / "x.png"));
  EXPECT_EQ(noHeadless.status, 2);
  EXPECT_NE(noHeadless.output.find("--screenshot needs --headless"), std::string::npos) << noHeadless.output;

  Result missingFolder = RunTapclimb("--headless --frames 1 --data-dir " + Q(dir_ / "data") + " --screenshot " +
                                     Q(dir_ / "no" / "such" / "x.png"));
  EXPECT_EQ(missingFolder.status, 1);
  EXPECT_NE(missingFolder.output.find("does not exist"), std::string::npos) << missingFolder.output;
  // The missing folders must not be created on the way to the error.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
}

TEST_F(AppTest, AKilledGameKeepsWhatItPlayed) {
  const auto data = dir_ / "data";
  const auto prefs = data / "prefs.txt";
  // Rounds without end, until the kill.
  Child game({"--headless", "--autoplay", "1000000", "--data-dir", data.string()});
  ASSERT_TRUE(game.WaitForOutput("round 2:")) << game.output();  // each line arrives as it is printed
  // The round's results reach the disk while the game goes on.
  bool saved = false;
  // The 60 second limit keeps a game that never saves from hanging the test. The file may be
  // absent at first, which reads as empty text and counts as not saved.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !saved && std::chrono::steady_clock::now() < until;
       std::this_thread::sleep_for(std::chrono::milliseconds(20)))
    saved = ReadText(prefs).find("i player.rounds_played ") != std::string::npos;
  // SIGKILL cannot be caught, so whatever is read after this was written during play and not by an
  // orderly exit.
  game.Kill();
  ASSERT_TRUE(saved) << "nothing saved while playing: " << ReadText(prefs);
  const std::string text = ReadText(prefs);
  // rfind with position 0 can only match at the very start, so this is a "begins with" test.
  EXPECT_EQ(text.rfind("tapclimb-prefs 1\n", 0), 0u) << text;
  EXPECT_EQ(text.find("i player.rounds_played 0\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("end 0"), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n') << "a whole file, never a cut one";
}

TEST_F(AppTest, AutoplayLeavesThePlayersProgressAloneAndRepeatsWhateverIsStored) {
  // A player with progress of their own, and a folder for temporary files to see what is left.
  const auto home = dir_ / "home";
  const auto theirs = home / ".local/share/tapclimb";
  std::filesystem::create_directories(theirs);
  const std::string stored = "tapclimb-prefs 1\ni player.best_score 9999\ni player.level 7\nend 2\n";
  std::ofstream(theirs / "prefs.txt") << stored;
  std::filesystem::create_directories(dir_ / "tmp");
  // The two data folder variables are removed so that HOME alone decides where the game would
  // look. TMPDIR points into the test folder, where leftovers can be seen.
  const std::string env = "env -u XDG_DATA_HOME -u TAPCLIMB_DATA_DIR HOME=" + Q(home) + " TMPDIR=" + Q(dir_ / "tmp") +
                          " ";
  const std::string cmd = "'" + std::string(TAPCLIMB_BIN) + "' --headless --autoplay 2 --seed 5 2>&1";
  Result first = RunTapclimbCommand(env + cmd);
  Result second = RunTapclimbCommand(env + cmd);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("total: 2 rounds"), std::string::npos) << first.output;
  // The same seed must print the same text, error output included, although the stored best score
  // and level are there to be picked up.
  EXPECT_EQ(first.output, second.output);
  EXPECT_EQ(ReadText(theirs / "prefs.txt"), stored);
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "tmp"));

  // Without a home and without a folder given, nothing runs that needs the player's folder.
  Result noHome = RunTapclimbCommand("env -u HOME -u XDG_DATA_HOME -u TAPCLIMB_DATA_DIR '" + std::string(TAPCLIMB_BIN) +
                                     "' --headless --frames 1 2>&1");
  EXPECT_EQ(noHome.status, 2);
  EXPECT_EQ(noHome.output,
            "tapclimb: error: no data folder: neither HOME nor XDG_DATA_HOME nor TAPCLIMB_DATA_DIR is set; give one "
            "with --data-dir DIR\n");
}

TEST_F(AppTest, AScreenshotOfAFrameAfterTheRoundsIsAnError) {
  const auto png = dir_ / "late.png";
  Result r = RunTapclimb("--headless --autoplay 1 --frames 100000 --screenshot " + Q(png));
  EXPECT_EQ(r.status, 1) << r.output;
  const size_t round = r.output.find("round 1:"), never = r.output.find("frame 100000 never came");
  ASSERT_NE(never, std::string::npos) << r.output;
  // If the round line is missing, its position is npos, the largest value, and this check fails as
  // well.
  EXPECT_LT(round, never) << "lines in the order printed: " << r.output;
  EXPECT_FALSE(std::filesystem::exists(png));
}

TEST(OptionsTest, EveryOptionParsesAndIsListedInTheHelp) {
  std::string error;
  auto o = app::ParseOptions({"--headless", "--frames", "5", "--screenshot", "a.png", "--seed", "9", "--data-dir", "d"},
                             error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 5);
  EXPECT_EQ(o->screenshot, "a.png");
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->dataDir, "d");
  for (const char* name : {"--headless", "--frames", "--screenshot", "--seed", "--data-dir", "--help"})
    EXPECT_NE(app::HelpText().find(name), std::string::npos) << name;

  // Pairs of arguments and a part of the message they must produce.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--headless", "--screenshot"}, "--screenshot needs a value"},
      {{"--headless", "--screenshot", ""}, "--screenshot wants a file name"},
      {{"--screenshot", "a.png"}, "--screenshot needs --headless"},
      {{"--frames", "-1"}, "--frames wants a whole number"},
      {{"--window", "400x800"}, "unknown option '--window'"},
  };
  for (const auto& [args, message] : bad) {
    // Cleared each time, or the message of the case before could satisfy the search.
    error.clear();
    EXPECT_FALSE(app::ParseOptions(args, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
