/*
 * Follows a shared picture from a file on disk, through scaling and JPEG encoding, to the entry it
 * leaves in the outbox. The fixture writes real pictures into the sandbox's data folder, so sizes,
 * file signature and row order can be read back. The converted file exists as soon as the call
 * returns, while the share itself waits for frames to pass. Size, path and texture sampling are
 * also checked on their own, without the outbox.
 */
#include "Assets/JXGameCore/ImageShare.h"

#include <fstream>

#include "Assets/JXGameCore/ImageSharePlatform.h"
#include "native/platform/JXShareKitProxy.h"
#include "platform/os/Files.h"
#include "platform/os/Image.h"
#include "tests/Assets/JXGameCore/Facades/FacadeFixture.h"

namespace tc::test {
namespace {

using jx::ImageShare;

class ImageShareTest : public FacadeTest {
 protected:
  void SetUp() override {
    FacadeTest::SetUp();
    // Follows the base SetUp because that one resets WXApi, and a registration made earlier would
    // come before the reset.
    jxnative::JXShareKitProxy::sharedManager().registerWeChatApp("wx5eed");
  }
  // A picture file with a red bottom row and a blue top row.
  std::string Picture(const std::string& name, int w, int h, bool jpeg = false) {
    os::Image image(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Four bytes a pixel with the top row first, so pixel (x, y) starts at (y * w + x) * 4.
        // The cast makes the product a size_t rather than an int.
        std::uint8_t* p = &image.pixels()[(std::size_t(y) * w + x) * 4];
        p[0] = y == h - 1 ? 255 : 0;
        p[2] = y == 0 ? 255 : 0;
        p[3] = 255;
      }
    const auto path = dataDir_ / name;
    std::ofstream(path, std::ios::binary) << (jpeg ? image.EncodeJpeg(90) : image.EncodePng());
    return path.string();
  }
};

TEST(ImageShareSizeTest, TheLongerSideIsAtMost1200AndNothingIsEnlarged) {
  struct Case {
    int w, h, expectW, expectH;
  };
  // 1242x2208 scales by 1200/2208, which gives a width of 675. For 1x5000 the width would come to
  // 0.24, and it is held at 1 so the picture never loses a whole dimension.
  for (const Case& c : {Case{2400, 1200, 1200, 600}, Case{800, 600, 800, 600}, Case{1242, 2208, 675, 1200},
                        Case{4032, 3024, 1200, 900}, Case{1200, 1200, 1200, 1200}, Case{1, 5000, 1, 1200}}) {
    EXPECT_EQ(ImageShare::ScaledSize(c.w, c.h), std::make_pair(c.expectW, c.expectH)) << c.w << "x" << c.h;
  }
}

TEST(ImageShareSizeTest, EveryPngInThePathBecomesJpg) {
  EXPECT_EQ(ImageShare::OutputPath("/data/share.png"), "/data/share.jpg");
  // Each ".png" is replaced, not just the extension at the end, and the match is case-sensitive. A
  // path without a match comes back unchanged, so the output then lands on the source file.
  EXPECT_EQ(ImageShare::OutputPath("/data/a.png.png"), "/data/a.jpg.jpg");
  EXPECT_EQ(ImageShare::OutputPath("/data/photo.jpeg"), "/data/photo.jpeg");
  EXPECT_EQ(ImageShare::OutputPath("/data/SHOT.PNG"), "/data/SHOT.PNG");
}

TEST_F(ImageShareTest, TheScaledJpegReachesTheOutboxWithTheSceneAfterPointEightSeconds) {
  const std::string source = Picture("share.png", 2400, 1200);
  ImageShare::ShareScreenshot(source, ImageShare::kSceneTimeline);
  // Written within the call, shared later.
  const auto written = os::Image::FromFile(dataDir_ / "share.jpg");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->width(), 1200);
  EXPECT_EQ(written->height(), 600);
  // These three bytes open a JPEG file, so the content was really converted and not just renamed.
  EXPECT_EQ(os::ReadFile(dataDir_ / "share.jpg")->substr(0, 3), "\xff\xd8\xff");
  // Seven frames make 0.7 s, short of the 0.8 s delay. The two after the scene load bring it to
  // 0.9 s.
  Frames(7, 0.1f);
  EXPECT_TRUE(os::Outbox::Entries().empty());
  // A scene load does not stop it: the singleton survives.
  eng().LoadScene([] {});
  Frames(2, 0.1f);
  const auto entries = os::Outbox::Entries();
  ASSERT_EQ(entries.size(), 1u);
  const auto entry = os::Outbox::Read(entries[0]);
  EXPECT_EQ(entry["scene"], 1);
  EXPECT_EQ(entry["media"], "image");
  const auto sent = os::Image::FromFile(entries[0] / "image.jpg");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->width(), 1200);
  // Rows keep their order: the bottom row is still red.
  const std::uint8_t* bottom = &sent->pixels()[(std::size_t(sent->height()) - 1) * sent->width() * 4];
  // Scaling and JPEG compression both blend the single red row with its neighbours, so the check
  // uses thresholds instead of exact 255 and 0.
  EXPECT_GT(bottom[0], 100);
  EXPECT_LT(bottom[2], 100);
}

TEST_F(ImageShareTest, APathWithoutPngIsOverwrittenInPlace) {
  const std::string source = Picture("photo.jpg", 4032, 3024, true);
  ImageShare::ShareScreenshot(source, 0);
  const auto written = os::Image::FromFile(source);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->width(), 1200);
  EXPECT_EQ(written->height(), 900);
}

TEST_F(ImageShareTest, AMissingFileOrOneThatIsNoPictureSharesNothing) {
  const auto junk = dataDir_ / "junk.png";
  std::ofstream(junk) << "not a picture";
  ImageShare::ShareScreenshot((dataDir_ / "missing.png").string(), 1);
  ImageShare::ShareScreenshot(junk.string(), 1);
  // Two seconds go by, well past the share delay, so an empty outbox means that nothing was
  // queued, not that it is still waiting.
  Frames(20, 0.1f);
  EXPECT_TRUE(os::Outbox::Entries().empty());
  EXPECT_FALSE(std::filesystem::exists(dataDir_ / "junk.jpg"));
  EXPECT_EQ(os::ReadFile(junk), "not a picture");
  EXPECT_TRUE(engine::Debug::Contains("cannot read"));
  EXPECT_TRUE(engine::Debug::Contains("is not a PNG or JPEG picture"));
}

TEST_F(ImageShareTest, AppContentPassesStraightThrough) {
  ImageShare::ShareAppContent("Title", "Desc", "/missing.png", "https://example.com", 2);
  // No frame runs before this: app content is in the outbox when the call returns, and the missing
  // thumbnail file does not stop it.
  const auto entries = os::Outbox::Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(os::Outbox::Read(entries[0])["media"], "app-content");
  EXPECT_EQ(os::Outbox::Read(entries[0])["scene"], 2);
}

TEST(TextureTest, LoadedRowsStartAtTheBottomAndScalingSamplesFromTheLeftEdge) {
  os::Image file(4, 2);  // top row blue, bottom row a grey ramp
  const std::uint8_t ramp[4] = {0, 85, 170, 255};
  for (int x = 0; x < 4; ++x) {
    std::uint8_t* top = &file.pixels()[std::size_t(x) * 4];
    top[2] = top[3] = 255;
    std::uint8_t* bottom = &file.pixels()[(4 + std::size_t(x)) * 4];
    bottom[0] = bottom[1] = bottom[2] = ramp[x];
    bottom[3] = 255;
  }
  // The starting size and format differ from the file's on purpose: a successful load replaces the
  // 16x16 size with 4x2.
  engine::Texture2D tex(16, 16, engine::TextureFormat::RGB24, true);
  ASSERT_TRUE(tex.LoadImage(file.EncodePng()));
  EXPECT_EQ(tex.width(), 4);
  // The image stores its top row first while the texture counts y from the bottom, so y = 0 finds
  // the ramp, whose last pixel is white, and y = 1 finds the blue row.
  EXPECT_EQ(tex.GetPixel(3, 0), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(tex.GetPixel(0, 1), engine::Color(0, 0, 1, 1));
  EXPECT_FALSE(tex.LoadImage("junk"));
  EXPECT_EQ(tex.width(), 4) << "a failed load keeps the texture";

  // Two columns of one row: u = 0 (the left edge, clamped) and u = 0.5 (between pixels 1 and 2).
  const auto scaled = ImageShare::ScaleTexture(tex, 2, 1);
  EXPECT_EQ(scaled->width(), 2);
  const auto px = scaled->GetPixels();
  ASSERT_EQ(px.size(), 2u);
  EXPECT_FLOAT_EQ(px[0].r, 0.0f);
  // u = 0.5 over four pixels falls at 0.5 * 4 - 0.5 = 1.5, halfway between 85 and 170. That is
  // 127.5, and the tolerance of half a step allows for rounding to 128.
  EXPECT_NEAR(px[1].r, 128 / 255.0f, 0.5f / 255);
  EXPECT_FLOAT_EQ(px[1].b, px[1].r) << "the bottom row is sampled, not the blue top";
}

}  // namespace
}  // namespace tc::test
