#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// Pixels in memory, RGBA8 (byte order r, g, b, a), rows from the top.
struct Texture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
  std::uint64_t version = 0;  // bumped when the pixels change, so renderers re-upload
};

// A picture drawn by sprite renderers and UI images.
struct Sprite {
  std::string name;
  std::shared_ptr<Texture> texture;
  float pixelsPerUnit = 100.0f;
  Vector2 pivot{0.5f, 0.5f};  // fraction of the size, from the bottom-left
  Vector2 size() const {  // in world units
    return texture ? Vector2(texture->width / pixelsPerUnit, texture->height / pixelsPerUnit) : Vector2{};
  }
};

}  // namespace engine
