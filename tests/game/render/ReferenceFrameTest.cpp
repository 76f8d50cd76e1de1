// Seeded frames of the game drawn by the software renderer, held against pictures drawn by an
// earlier, slower renderer: a faster renderer must still draw the same game. Set
// TAPCLIMB_WRITE_REFERENCE=1 to write the pictures anew (into the source tree) after a change
// to the game's looks. Looks take their breathing phase from their objects' ids, which count
// across the process: each test is meant to run in a process of its own, as CTest runs them.
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSceneFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/sdl/SceneRenderer.h"
#include "platform/engine/sdl/SoftwareCanvas.h"

namespace {

using testing_support::GameSceneTest;

const std::filesystem::path kReferences = TAPCLIMB_REFERENCE_DIR;

// RGBA rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

bool ReadPng(const std::filesystem::path& file, Picture& out, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    error = image.message;
    return false;
  }
  return true;
}

class ReferenceFrameTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    canvas_ = std::make_unique<engine::sdl::SoftwareCanvas>(engine::Screen::width(), engine::Screen::height());
    ASSERT_TRUE(canvas_->ok()) << canvas_->error();
    renderer_ = std::make_unique<engine::sdl::SceneRenderer>(canvas_->renderer(), canvas_->width(), canvas_->height());
  }
  void TearDown() override {
    renderer_.reset();
    canvas_.reset();
    GameSceneTest::TearDown();
  }

  // Frames of play, each drawn as the window draws it: one renderer keeps its caches throughout.
  void DrawnFrames(int n, int tapEvery = 0) {
    for (int i = 0; i < n; ++i) {
      if (tapEvery > 0 && i % tapEvery == 0 && gm().State != game::Idle) TapRight();
      Frames(1);
      renderer_->Render();
    }
  }

  // The picture against the stored one: nearly every pixel within a few levels, the rest (edges
  // of turned and resampled sprites) within reason, and the whole close on average.
  void ExpectLike(const std::string& name) {
    const std::filesystem::path file = kReferences / (name + ".png");
    std::string error;
    const char* write = std::getenv("TAPCLIMB_WRITE_REFERENCE");
    if (write && *write == '1') {
      ASSERT_TRUE(canvas_->SavePng(file, error)) << error;
      GTEST_SKIP() << "wrote " << file;
    }
    Picture ref;
    ASSERT_TRUE(ReadPng(file, ref, error)) << file << ": " << error;
    ASSERT_EQ(ref.width, canvas_->width());
    ASSERT_EQ(ref.height, canvas_->height());
    long off = 0, far = 0;
    double total = 0;
    int worstX = 0, worstY = 0, worst = 0;
    for (int y = 0; y < ref.height; ++y)
      for (int x = 0; x < ref.width; ++x) {
        const auto p = canvas_->Pixel(x, y);
        const std::uint8_t* r = &ref.pixels[(static_cast<size_t>(y) * ref.width + x) * 4];
        const int d = std::max({std::abs(p.r - r[0]), std::abs(p.g - r[1]), std::abs(p.b - r[2])});
        total += d;
        off += d > kNear;
        far += d > kFar;
        if (d > worst) worst = d, worstX = x, worstY = y;
      }
    const long pixels = static_cast<long>(ref.width) * ref.height;
    const std::filesystem::path seen = std::filesystem::temp_directory_path() / ("tapclimb-" + name + "-drawn.png");
    const auto keep = [&] {
      std::string e;
      canvas_->SavePng(seen, e);
      return seen.string();
    };
    EXPECT_LE(off, pixels / 200) << "pixels off by more than " << kNear << "; the frame drawn: " << keep();
    EXPECT_LE(far, pixels / 2000) << "pixels off by more than " << kFar << ", the worst " << worst << " at " << worstX
                                  << "," << worstY << "; the frame drawn: " << keep();
    EXPECT_LT(total / pixels, 0.5) << "mean difference per pixel; the frame drawn: " << keep();
  }

  static constexpr int kNear = 6;
  static constexpr int kFar = 64;
  std::unique_ptr<engine::sdl::SoftwareCanvas> canvas_;
  std::unique_ptr<engine::sdl::SceneRenderer> renderer_;
};

TEST_F(ReferenceFrameTest, TheHomeScreen) {
  DrawnFrames(90);
  ExpectLike("home");
}

TEST_F(ReferenceFrameTest, ARoundInPlay) {
  round().StartRound();
  // Taps at a quick player's pace: the camera climbs, monsters fall with their effects, the
  // path extends and crumbles behind.
  DrawnFrames(400, 9);
  ExpectLike("round");
}

}  // namespace
