#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/sdl/FontLibrary.h"
#include "platform/engine/sdl/Raster.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// Texts drawn once into textures and kept while they are in use, so that a steady frame
// rasterizes nothing; a text not drawn for a while is let go.
class TextCache {
 public:
  enum class Align { Left, Center, Right };
  struct Entry {
    SDL_Texture* texture = nullptr;  // white glyphs; tinted when drawn
    raster::Mask mask;               // instead, for a renderer that draws the pixels itself
    int width = 0, height = 0;       // pixels
    std::uint64_t lastUsed = 0;
  };

  TextCache(SDL_Renderer* renderer, FontLibrary& fonts) : renderer_(renderer), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The text at that pixel size, wrapped at wrapWidth pixels (0: at line breaks only), lines
  // aligned as asked, in the named face when there is one (see FontLibrary::Pick); null when it
  // draws nothing (empty, or no font).
  const Entry* Get(std::string_view utf8, int pixelSize, int wrapWidth, Align align,
                   std::string_view faceName = {});
  // Texts kept as alpha masks instead of textures (chosen before the first Get).
  void UseMasks() { masks_ = true; }
  // Ends a frame: texts unused for kKeepFrames frames are let go.
  void EndFrame();

  std::uint64_t rasterized() const { return rasterized_; }
  size_t size() const { return entries_.size(); }
  static constexpr std::uint64_t kKeepFrames = 120;
  static constexpr int kLargestPixelSize = 1024;

 private:
  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  // What tells two texts apart, kept field by field: a hit builds no key and allocates nothing.
  struct KeyView {
    std::string_view text, face;
    int pixelSize, wrapWidth;
    Align align;
    bool operator==(const KeyView&) const = default;
  };
  struct Key {
    std::string text, face;
    int pixelSize, wrapWidth;
    Align align;
    operator KeyView() const { return {text, face, pixelSize, wrapWidth, align}; }
  };
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(const KeyView& k) const;
  };
  struct KeyEqual {
    using is_transparent = void;
    bool operator()(const KeyView& a, const KeyView& b) const { return a == b; }
  };
  std::unordered_map<Key, Entry, KeyHash, KeyEqual> entries_;
  std::uint64_t frame_ = 0;
  std::uint64_t rasterized_ = 0;
  bool masks_ = false;
};

}  // namespace engine::sdl
