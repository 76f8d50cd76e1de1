/*
 * Round-trips pictures through the PNG and JPEG codecs, feeds the decoder damaged or oversized
 * bytes that must fail with a message, and looks up bundle pictures by name. The helpers build a
 * PNG header by hand, with a matching checksum, so that the decoder meets the huge claimed size
 * and not a bad CRC.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include "platform/os/Image.h"

namespace {

// PNG stores its integers high byte first: 13 becomes 00 00 00 0D.
std::string Be32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A PNG that is only a signature and a header claiming the given size.
std::string PngHeaderOnly(std::uint32_t w, std::uint32_t h) {
  // The explicit length 5 keeps the zero bytes, at which a plain C string would end.
  std::string body = "IHDR" + Be32(w) + Be32(h) + std::string("\x08\x06\x00\x00\x00", 5);
  // A chunk's CRC covers its type and data but not the length before them.
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return std::string("\x89PNG\r\n\x1a\n", 8) + Be32(13) + body + Be32(static_cast<std::uint32_t>(crc));
}

TEST(ImageTest, PngAndJpegRoundTripWithTheirSizes) {
  os::Image image(7, 5);
  for (std::size_t i = 0; i < image.pixels().size(); ++i) image.pixels()[i] = (i % 4 == 3) ? 255 : 90;
  const auto png = os::Image::Decode(image.EncodePng());
  ASSERT_TRUE(png);
  EXPECT_EQ(png->pixels(), image.pixels());
  const std::string jpeg = image.EncodeJpeg(75);
  const auto back = os::Image::Decode(jpeg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 7);
  EXPECT_EQ(back->height(), 5);
  // JPEG is lossy, so colour gets a tolerance; it has no alpha, so that comes back opaque.
  EXPECT_NEAR(back->pixels()[0], 90, 4);
  EXPECT_EQ(back->pixels()[3], 255);
}

TEST(ImageTest, DamagedOrHostileBytesAreRefusedWithAReason) {
  const os::Image small(4, 4);
  const std::string jpeg = small.EncodeJpeg(75);
  for (const std::string& bytes : {std::string(), std::string("GIF89a"), small.EncodePng().substr(0, 40),
                                   jpeg.substr(0, jpeg.size() / 2), PngHeaderOnly(100000, 100000)}) {
    std::string error;
    EXPECT_FALSE(os::Image::Decode(bytes, &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ImageTest, BundlePicturesAreFoundByPlainNameOnly) {
  EXPECT_TRUE(os::Image::Named("default_image_to_share.png"));
  EXPECT_FALSE(os::Image::Named("../assets/default_image_to_share.png"));
  EXPECT_FALSE(os::Image::Named(""));
}

}  // namespace
