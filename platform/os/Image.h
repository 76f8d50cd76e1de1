#pragma once
// A picture as the phone's image class holds it: 8-bit RGBA pixels, rows from the top. Reads PNG
// (libpng) and JPEG (libjpeg-turbo) files by their content, not their name; writes JPEG and PNG.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

class Image {
 public:
  Image() = default;
  Image(int width, int height);  // transparent black

  // Nullopt (with the reason in `error`) when the bytes are neither PNG nor JPEG or are damaged.
  static std::optional<Image> Decode(std::string_view bytes, std::string* error = nullptr);
  static std::optional<Image> FromFile(const std::filesystem::path& path, std::string* error = nullptr);
  // The application's own resource picture of that name (in the bundle's resource folder).
  static std::optional<Image> Named(const std::string& name);
  // The folder of the bundle's resources: TAPCLIMB_ASSETS, else the shipped assets folder.
  static std::filesystem::path ResourceFolder();

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // Four bytes per pixel, RGBA, width * 4 bytes per row, rows from the top.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }

  // Quality 0 to 100 (100: best); alpha is dropped. Empty on failure.
  std::string EncodeJpeg(int quality) const;
  std::string EncodePng() const;
  // Drawn into a width x height picture (bilinear, each output pixel from its centre).
  Image Resized(int width, int height) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace os
