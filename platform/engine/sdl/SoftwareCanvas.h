#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl {

// A picture in memory with SDL's software renderer drawing into it: screenshots and tests need
// no display. Rows from the top.
class SoftwareCanvas {
 public:
  struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
  };

  SoftwareCanvas(int width, int height);
  ~SoftwareCanvas();
  SoftwareCanvas(const SoftwareCanvas&) = delete;
  SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }
  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // x, y from the top-left; what has been drawn so far.
  Rgba Pixel(int x, int y);
  // Everything drawn so far: bytes B, G, R, A, rows pitch() bytes apart; null without a picture.
  const std::uint8_t* Bgra();
  int pitch() const;
  bool SavePng(const std::filesystem::path& path, std::string& error);

  // The picture a canvas's renderer draws into; null for a renderer that is not a canvas's.
  static SDL_Surface* SurfaceOf(SDL_Renderer* renderer);

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string error_;
};

}  // namespace engine::sdl
