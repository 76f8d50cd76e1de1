#pragma once
// A picture the game holds in memory, as the engine's 2D texture: 8 bits per channel, pixels
// addressed from the bottom-left, GetPixels row by row from the bottom row. Loads PNG and JPEG
// bytes (LoadImage takes the picture's own size), samples bilinearly, encodes JPEG and PNG.
//
//   engine::Texture2D tex(2, 2, engine::TextureFormat::RGB24, true);
//   if (tex.LoadImage(bytes)) { auto jpg = tex.EncodeToJPG(75); }
//
// Bytes that are not a picture leave the texture as it was and answer false.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace os {
class Image;
}

namespace engine {

enum class TextureFormat { RGB24 = 3, RGBA32 = 4 };

class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipmap = true);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipmap() const { return mipmap_; }

  bool LoadImage(std::string_view bytes);

  Color GetPixel(int x, int y) const;  // clamped to the edges
  // Normalised coordinates: (0, 0) the bottom-left corner, (1, 1) the top-right one; pixel
  // centres at (i + 0.5) / size; outside the centres the edge pixels hold (clamped, not wrapped).
  Color GetPixelBilinear(float u, float v) const;
  std::vector<Color> GetPixels() const;
  // Exactly width x height colours, else nothing changes.
  void SetPixels(const std::vector<Color>& colors);
  // Mipmaps are not kept on the desktop; nothing to update.
  void Apply(bool updateMipmaps = true) { (void)updateMipmaps; }

  // Quality 1 to 100; empty on failure.
  std::string EncodeToJPG(int quality = 75) const;
  std::string EncodeToPNG() const;

 private:
  os::Image ToImage() const;
  const std::uint8_t* At(int x, int y) const { return &pixels_[(std::size_t(y) * width_ + x) * 4]; }

  int width_, height_;
  TextureFormat format_;
  bool mipmap_;
  std::vector<std::uint8_t> pixels_;  // RGBA, rows from the bottom
};

}  // namespace engine
