/*
 * Stores each pixel as four RGBA bytes, bottom row first, in either format, and converts at the
 * edges: decoding and encoding flip the rows, while colour reads and writes scale between bytes
 * and floats from 0 to 1. RGB24 differs only in having its alpha forced to 255. Bulk reads and
 * bilinear sampling go through GetPixel, and both encoders through ToImage.
 */
#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/os/Image.h"

namespace engine {
namespace {

constexpr float kInv255 = 1.0f / 255.0f;

// Rounded to the nearest byte (v * 255 + 0.5 is never negative after the clamp).
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The cast truncates toward zero, so negative fractions need one less: -0.5 casts to 0, which is
// above -0.5, giving -1.
int FloorToInt(float v) {
  const int i = static_cast<int>(v);
  return static_cast<float>(i) > v ? i - 1 : i;
}

}  // namespace

// Sizes below 1 become 1, which keeps the clamp ranges in GetPixel valid. The fill of 255 starts
// the texture opaque white.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipmap)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format), mipmap_(mipmap),
      pixels_(std::size_t(width_) * height_ * 4, 255) {}

bool Texture2D::LoadImage(std::string_view bytes) {
  auto image = os::Image::Decode(bytes);
  if (!image || image->empty()) return false;
  width_ = image->width();
  height_ = image->height();
  pixels_.resize(std::size_t(width_) * height_ * 4);
  const std::size_t stride = std::size_t(width_) * 4;
  // With height 3, y = 0 copies the image's row 2.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&pixels_[std::size_t(y) * stride], &image->pixels()[std::size_t(height_ - 1 - y) * stride], stride);
  if (format_ == TextureFormat::RGB24)
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  return true;
}

Color Texture2D::GetPixel(int x, int y) const {
  const std::uint8_t* p = At(std::clamp(x, 0, width_ - 1), std::clamp(y, 0, height_ - 1));
  return {p[0] * kInv255, p[1] * kInv255, p[2] * kInv255, p[3] * kInv255};
}

// With width 2, u = 0.5 gives fx = 0.5, an even mix of columns 0 and 1. At u = 0, fx = -0.5 and x0
// = -1; GetPixel clamps that to column 0, so both samples match.
Color Texture2D::GetPixelBilinear(float u, float v) const {
  const float fx = u * static_cast<float>(width_) - 0.5f;
  const float fy = v * static_cast<float>(height_) - 0.5f;
  const int x0 = FloorToInt(fx);
  const int y0 = FloorToInt(fy);
  const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  const Color bottom = Color::LerpUnclamped(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
  const Color top = Color::LerpUnclamped(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  out.reserve(std::size_t(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
  return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
  if (colors.size() != std::size_t(width_) * height_) return;
  const bool opaque = format_ == TextureFormat::RGB24;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    std::uint8_t* p = &pixels_[i * 4];
    p[0] = ToByte(colors[i].r);
    p[1] = ToByte(colors[i].g);
    p[2] = ToByte(colors[i].b);
    p[3] = opaque ? 255 : ToByte(colors[i].a);
  }
}

os::Image Texture2D::ToImage() const {
  os::Image image(width_, height_);
  const std::size_t stride = std::size_t(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(&image.pixels()[std::size_t(height_ - 1 - y) * stride], &pixels_[std::size_t(y) * stride], stride);
  return image;
}

// Quality 0 encodes as 1, and 150 as 100.
std::string Texture2D::EncodeToJPG(int quality) const { return ToImage().EncodeJpeg(std::clamp(quality, 1, 100)); }
std::string Texture2D::EncodeToPNG() const { return ToImage().EncodePng(); }

}  // namespace engine
