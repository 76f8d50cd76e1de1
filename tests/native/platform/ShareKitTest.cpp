/*
 * Sends pictures and app content through the WeChat sharing entry points and reads back what
 * landed in the outbox. Registration comes first: the fixture registers an application id, and
 * without one a share is logged and dropped. Thumbnail scaling is tested directly on the proxy,
 * with no sandbox.
 */
#include "native/platform/JXShareKitProxy.h"
#include "native/platform/ShareKitEntryPoints.h"
#include "platform/os/Files.h"
#include "tests/native/platform/NativeProxyFixture.h"

namespace tc::test {
namespace {

using jxnative::JXShareKitProxy;

class ShareKitTest : public NativeProxyTest {
 protected:
  void SetUp() override {
    // The base SetUp resets the WeChat state, so registering before it would be undone.
    NativeProxyTest::SetUp();
    JXShareKitProxy::sharedManager().registerWeChatApp("wx5eed");
  }
  // Reads the single outbox entry and keeps its folder in entry_ for opening the files beside it.
  // With no entry it returns null JSON, as ASSERT cannot be used in a function that returns a
  // value.
  nlohmann::json OnlyEntry() {
    const auto entries = os::Outbox::Entries();
    EXPECT_EQ(entries.size(), 1u);
    entry_ = entries.empty() ? std::filesystem::path() : entries[0];
    return entries.empty() ? nlohmann::json() : os::Outbox::Read(entries[0]);
  }
  std::filesystem::path entry_;
};

TEST(ShareKitThumbnailTest, TheLongerSideShrinksTo480AndNothingIsEnlarged) {
  struct Case {
    int w, h, expectW, expectH;
  };
  // The factor is 480 over the longer side, and fractions are dropped: 640x1136 gives 640 * 480 /
  // 1136 = 270.4, so 270 wide, and 4000x10 gives 1.2, so 1 high.
  for (const Case& c : {Case{960, 640, 480, 320}, Case{480, 100, 480, 100}, Case{100, 50, 100, 50},
                        Case{640, 1136, 270, 480}, Case{4000, 10, 480, 1}}) {
    const os::Image thumb = JXShareKitProxy::compressImage(os::Image(c.w, c.h));
    EXPECT_EQ(thumb.width(), c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(thumb.height(), c.expectH) << c.w << "x" << c.h;
  }
}

TEST_F(ShareKitTest, APictureGoesAsBestQualityJpegToTheGivenScene) {
  ShareKitShareImage(Picture("export.png", 64, 48).c_str(), 1);
  const auto e = OnlyEntry();
  EXPECT_EQ(e["kind"], "wechat");
  EXPECT_EQ(e["app_id"], "wx5eed");
  EXPECT_EQ(e["scene"], 1);
  EXPECT_EQ(e["media"], "image");
  EXPECT_EQ(e["text_only"], false);
  EXPECT_FALSE(e.contains("thumb"));
  const auto bytes = os::ReadFile(entry_ / "image.jpg");
  ASSERT_TRUE(bytes);
  // The bytes that open a JPEG file.
  EXPECT_EQ(bytes->substr(0, 3), "\xff\xd8\xff");
  const auto image = os::Image::Decode(*bytes);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width(), 64);
  EXPECT_NEAR(image->pixels()[0], 200, 3) << "quality 100 keeps the colour";
}

TEST_F(ShareKitTest, AnUnreadablePictureStillSendsAMessageWithoutImageData) {
  ShareKitShareImage("/nonexistent.png", 0);
  const auto e = OnlyEntry();
  EXPECT_EQ(e["media"], "image");
  // The message still goes out, with zero image bytes and no image file named.
  EXPECT_EQ(e["image_bytes"], 0);
  EXPECT_FALSE(e.contains("image"));
}

TEST_F(ShareKitTest, AppContentCarriesZeroFileDataAndFallsBackToTheBundlePicture) {
  ShareKitShareAppContent("Title", "Desc", "/missing.png", "https://example.com/x", 2);
  const auto e = OnlyEntry();
  EXPECT_EQ(e["media"], "app-content");
  EXPECT_EQ(e["title"], "Title");
  EXPECT_EQ(e["description"], "Desc");
  EXPECT_EQ(e["url"], "https://example.com/x");
  EXPECT_EQ(e["scene"], 2);
  // 100 * 1024 bytes, all zero.
  EXPECT_EQ(e["file_data_bytes"], 102400);
  EXPECT_EQ(e["file_data_all_zero"], true);
  // The bundle's 600 x 600 picture, as a thumbnail.
  EXPECT_EQ(e["thumb_size"], nlohmann::json::array({480, 480}));
  EXPECT_TRUE(os::Image::FromFile(entry_ / "thumb.png"));
}

TEST_F(ShareKitTest, NothingIsSentBeforeRegistration) {
  // Undoes the registration made in SetUp.
  wx::WXApi::ResetForTests();
  ShareKitShareImage(Picture("p.png", 8, 8).c_str(), 0);
  EXPECT_TRUE(os::Outbox::Entries().empty());
  EXPECT_TRUE(log_.Contains("before registerApp"));
  EXPECT_FALSE(wx::WXApi::registerApp(""));
}

TEST_F(ShareKitTest, OnlyUrlsOfTheRegisteredApplicationAreHandled) {
  auto& proxy = JXShareKitProxy::sharedManager();
  EXPECT_TRUE(proxy.handleOpenURL("wx5eed://platformId=wechat"));
  // The registered id is only a prefix of this scheme, so the whole scheme has to match.
  EXPECT_FALSE(proxy.handleOpenURL("wx5eedx://platformId=wechat"));
  EXPECT_FALSE(proxy.handleOpenURL("https://example.com"));
}

}  // namespace
}  // namespace tc::test
