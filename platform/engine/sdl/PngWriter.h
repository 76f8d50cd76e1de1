#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::sdl {

// Writes 8-bit pixels with alpha as a PNG file (libpng). The file appears whole or not at all: it is
// written beside its place under a temporary name and renamed.
class PngWriter {
 public:
  enum class Order { Rgba, Bgra };  // bytes of a pixel in memory
  // stride: bytes from one row to the next. False with a reason on failure.
  static bool Write(const std::filesystem::path& path, int width, int height, const std::uint8_t* pixels,
                    int stride, Order order, std::string& error);
};

}  // namespace engine::sdl
