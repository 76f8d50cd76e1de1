#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/Options.h"
#include "tests/platform/engine/EngineFixture.h"

namespace {

struct Result {
  int status = -1;
  std::string output;  // stdout and stderr
};

// Runs the built program with those arguments (no shell words in them).
Result RunTapclimb(const std::string& args) {
  Result r;
  std::string cmd = std::string("'") + TAPCLIMB_BIN + "' " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::MakeTempFolder("app"); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Q(const std::filesystem::path& p) { return "'" + p.string() + "'"; }
  std::filesystem::path dir_;
};

TEST_F(AppTest, HeadlessScreenshotWritesAPngOfTheLogicalSize) {
  const auto png = dir_ / "frame5.png";
  Result r = RunTapclimb("--headless --frames 5 --screenshot " + Q(png) + " --data-dir " + Q(dir_ / "data"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("frame 5"), std::string::npos) << r.output;

  png_image image;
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
  for (auto& f : std::filesystem::directory_iterator(dir_)) files += f.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(AppTest, BadScreenshotRequestsGetAClearError) {
  Result noHeadless = RunTapclimb("--frames 1 --screenshot " + Q(dir_ / "x.png"));
  EXPECT_EQ(noHeadless.status, 2);
  EXPECT_NE(noHeadless.output.find("--screenshot needs --headless"), std::string::npos) << noHeadless.output;

  Result missingFolder = RunTapclimb("--headless --frames 1 --data-dir " + Q(dir_ / "data") + " --screenshot " +
                                     Q(dir_ / "no" / "such" / "x.png"));
  EXPECT_EQ(missingFolder.status, 1);
  EXPECT_NE(missingFolder.output.find("does not exist"), std::string::npos) << missingFolder.output;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no"));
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

  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{"--headless", "--screenshot"}, "--screenshot needs a value"},
      {{"--headless", "--screenshot", ""}, "--screenshot wants a file name"},
      {{"--screenshot", "a.png"}, "--screenshot needs --headless"},
      {{"--frames", "-1"}, "--frames wants a whole number"},
      {{"--window", "400x800"}, "unknown option '--window'"},
  };
  for (const auto& [args, message] : bad) {
    error.clear();
    EXPECT_FALSE(app::ParseOptions(args, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
  }
}

}  // namespace
