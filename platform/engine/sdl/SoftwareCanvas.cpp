/*
 * Pairs a surface in memory with a software renderer that draws into it, and reads the result back
 * as pixels or a PNG. A map shared by all canvases, guarded by a mutex, leads from a renderer to
 * its surface, so code that holds just the renderer can reach the pixels. SDL queues drawing, so
 * each method that reads pixels flushes the renderer first.
 */
#include "platform/engine/sdl/SoftwareCanvas.h"

#include <SDL.h>

#include <mutex>
#include <unordered_map>

#include "platform/engine/sdl/PngWriter.h"

namespace engine::sdl {
namespace {
std::mutex canvasesMutex;
std::unordered_map<SDL_Renderer*, SDL_Surface*>& Canvases() {
  // Allocated once and never freed, so a canvas destroyed late in program exit still finds the
  // map.
  static auto* canvases = new std::unordered_map<SDL_Renderer*, SDL_Surface*>();
  return *canvases;
}
}  // namespace

SDL_Surface* SoftwareCanvas::SurfaceOf(SDL_Renderer* renderer) {
  std::lock_guard<std::mutex> lock(canvasesMutex);
  auto it = Canvases().find(renderer);
  return it == Canvases().end() ? nullptr : it->second;
}

// Failure leaves renderer_ null and the reason in error_; Pixel, Bgra and SavePng test renderer_
// before they touch the surface.
SoftwareCanvas::SoftwareCanvas(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    error_ = "a picture needs a size";
    return;
  }
  // B, G, R, A in memory: on this byte order SDL's fast blitters draw into it.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_BGRA32);
  if (!surface_) {
    error_ = std::string("cannot make a picture: ") + SDL_GetError();
    return;
  }
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    error_ = std::string("cannot start the software renderer: ") + SDL_GetError();
    return;
  }
  std::lock_guard<std::mutex> lock(canvasesMutex);
  Canvases()[renderer_] = surface_;
}

// The entry goes first, so SurfaceOf cannot return a surface about to be freed. The renderer goes
// before the surface it draws into.
SoftwareCanvas::~SoftwareCanvas() {
  if (renderer_) {
    {
      std::lock_guard<std::mutex> lock(canvasesMutex);
      Canvases().erase(renderer_);
    }
    SDL_DestroyRenderer(renderer_);
  }
  if (surface_) SDL_FreeSurface(surface_);
}

SoftwareCanvas::Rgba SoftwareCanvas::Pixel(int x, int y) {
  if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
  SDL_RenderFlush(renderer_);  // the renderer batches its work
  // Rows are stepped by pitch, which may be more than width * 4.
  const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch;
  const std::uint8_t* p = row + static_cast<size_t>(x) * 4;
  return {p[2], p[1], p[0], p[3]};
}

// The pointer is into the canvas's own surface and ends with it; after more drawing, call again to
// flush that too.
const std::uint8_t* SoftwareCanvas::Bgra() {
  if (!renderer_) return nullptr;
  SDL_RenderFlush(renderer_);
  return static_cast<const std::uint8_t*>(surface_->pixels);
}

int SoftwareCanvas::pitch() const { return surface_ ? surface_->pitch : 0; }

bool SoftwareCanvas::SavePng(const std::filesystem::path& path, std::string& error) {
  if (!renderer_) {
    error = error_;
    return false;
  }
  SDL_RenderFlush(renderer_);
  return PngWriter::Write(path, width_, height_, static_cast<const std::uint8_t*>(surface_->pixels),
                          surface_->pitch, PngWriter::Order::Bgra, error);
}

}  // namespace engine::sdl
