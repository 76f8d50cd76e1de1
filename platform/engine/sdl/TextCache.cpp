/*
 * Rasterizes a text on its first request and hands back the kept texture or mask on later ones.
 * Get looks up by text, face, size, wrap width and alignment, and stamps the entry with the
 * current frame. EndFrame advances that frame count and lets go of entries by their stamp, so it
 * has to run once per frame.
 */
#include "platform/engine/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/engine/Debug.h"

namespace engine::sdl {
namespace {
// An entry with neither texture nor mask is a remembered failure.
bool Drawable(const TextCache::Entry& e) { return e.texture || !e.mask.alpha.empty(); }
}  // namespace

size_t TextCache::KeyHash::operator()(const KeyView& k) const {
  size_t h = std::hash<std::string_view>{}(k.text);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  if (!k.face.empty()) mix(std::hash<std::string_view>{}(k.face));
  // The size fills the upper 32 bits and the wrap width the lower; the casts to unsigned keep a
  // negative width from spilling its sign into the upper half.
  mix(static_cast<size_t>(static_cast<unsigned>(k.pixelSize)) << 32 ^ static_cast<unsigned>(k.wrapWidth));
  mix(static_cast<size_t>(k.align));
  return h;
}

// Must run while the renderer still lives, since SDL frees a renderer's textures along with it.
TextCache::~TextCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

const TextCache::Entry* TextCache::Get(std::string_view utf8, int pixelSize, int wrapWidth, Align align,
                                       std::string_view faceName) {
  if (utf8.empty() || pixelSize <= 0) return nullptr;
  // Clamped before the key is built, so sizes 2000 and 5000 share the entry for 1024.
  pixelSize = std::min(pixelSize, kLargestPixelSize);  // a runaway size must not take all memory
  const KeyView key{utf8, faceName, pixelSize, wrapWidth, align};
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Failed entries are stamped too: a broken text asked for in each frame stays remembered and
    // is not tried again.
    it->second.lastUsed = frame_;
    return Drawable(it->second) ? &it->second : nullptr;
  }
  Entry e;
  e.lastUsed = frame_;
  if (TTF_Font* font = fonts_.Open(fonts_.Pick(utf8, faceName), pixelSize)) {
    // Alignment is a setting of the font and not of the render call, so it is set before each
    // rasterization.
    TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                           : TTF_WRAPPED_ALIGN_RIGHT);
    std::string text(utf8);  // the library wants a terminated string
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(wrapWidth > 0 ? wrapWidth : 0));
    ++rasterized_;
    if (s && masks_) {
      // The conversion puts alpha in the top byte of each 32-bit pixel, which the shift by 24
      // relies on. The colour can be dropped because the glyphs are rendered white.
      if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0)) {
        e.width = argb->w;
        e.height = argb->h;
        e.mask.width = argb->w;
        e.mask.height = argb->h;
        e.mask.alpha.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
        for (int y = 0; y < argb->h; ++y) {
          const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
          for (int x = 0; x < argb->w; ++x)
            e.mask.alpha[static_cast<size_t>(y) * argb->w + x] = static_cast<std::uint8_t>(row[x] >> 24);
        }
        SDL_FreeSurface(argb);
      } else {
        Debug::LogWarning(std::string("text: cannot draw a text: ") + SDL_GetError());
      }
      SDL_FreeSurface(s);
    } else if (s) {
      e.texture = SDL_CreateTextureFromSurface(renderer_, s);
      e.width = s->w;
      e.height = s->h;
      SDL_FreeSurface(s);
      if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
      }
    } else {
      Debug::LogWarning(std::string("text: cannot draw a text: ") + TTF_GetError());
    }
  }
  // Kept even when it failed, so that a broken text is tried once, not every frame.
  Entry& kept =
      entries_.emplace(Key{std::string(utf8), std::string(faceName), pixelSize, wrapWidth, align}, e).first->second;
  // The pointer survives later insertions, as the map does not move its elements, but EndFrame may
  // erase the entry.
  return Drawable(kept) ? &kept : nullptr;
}

void TextCache::EndFrame() {
  ++frame_;
  // The sweep runs on every 30th frame, so an unused text goes 121 to 150 frames after its last
  // use: one last used in frame 0 goes at 150, one from frame 29 also at 150.
  if (frame_ % 30 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::sdl
