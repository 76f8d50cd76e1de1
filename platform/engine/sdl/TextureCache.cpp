/*
 * Keeps renderer-side copies of engine textures, as SDL textures or as images in memory. Get and
 * GetImage serve one mode each and both go through Find, which chooses between the plain copy and
 * a variant and calls Upload when the entry is new or out of date. Upload checks the pixels,
 * applies size, mirroring and tint, and stores the result. The frame count that EndFrame advances
 * decides when a variant is worth making and when it is dropped, so EndFrame has to run once per
 * frame.
 */
#include "platform/engine/sdl/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Debug.h"

namespace engine::sdl {
namespace {

// Resamples (bilinear, on premultiplied colour so that transparent pixels do not darken the
// edges) and mirrors src into dst, both RGBA8.
void Resample(const Texture& src, int dw, int dh, bool flipX, bool flipY, std::uint32_t tint,
              std::vector<std::uint8_t>& dst) {
  // The tint holds red in its top byte and alpha in its lowest: 0x80FFFFFF gives tr = 128 / 255,
  // about 0.5, and leaves the other channels at 1.
  const float tr = (tint >> 24) / 255.0f, tg = ((tint >> 16) & 255) / 255.0f, tb = ((tint >> 8) & 255) / 255.0f,
              ta = (tint & 255) / 255.0f;
  dst.resize(static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
  const int sw = src.width, sh = src.height;
  const float fx = static_cast<float>(sw) / dw, fy = static_cast<float>(sh) / dh;
  const std::uint8_t* s = src.pixels.data();
  for (int y = 0; y < dh; ++y) {
    // Samples at pixel centres. Shrinking 4 rows to 2 gives fy = 2, so row 0 reads at 0.5, an even
    // blend of source rows 0 and 1. Growing 2 to 4 would start at -0.25; the clamp keeps such edge
    // positions inside the picture.
    float sy = std::clamp((y + 0.5f) * fy - 0.5f, 0.0f, static_cast<float>(sh - 1));
    int y0 = static_cast<int>(sy), y1 = std::min(y0 + 1, sh - 1);
    float ty = sy - y0;
    // Mirroring changes only where the result is written; the sampling stays the same.
    int oy = flipY ? dh - 1 - y : y;
    for (int x = 0; x < dw; ++x) {
      float sx = std::clamp((x + 0.5f) * fx - 0.5f, 0.0f, static_cast<float>(sw - 1));
      int x0 = static_cast<int>(sx), x1 = std::min(x0 + 1, sw - 1);
      float tx = sx - x0;
      const float w[4] = {(1 - tx) * (1 - ty), tx * (1 - ty), (1 - tx) * ty, tx * ty};
      const std::uint8_t* p[4] = {s + (static_cast<size_t>(y0) * sw + x0) * 4, s + (static_cast<size_t>(y0) * sw + x1) * 4,
                                  s + (static_cast<size_t>(y1) * sw + x0) * 4, s + (static_cast<size_t>(y1) * sw + x1) * 4};
      float r = 0, g = 0, b = 0, a = 0;
      for (int k = 0; k < 4; ++k) {
        // Weighting by alpha keeps clear pixels out of the colour. An even blend of opaque red and
        // clear black gives a = 127.5 and r = 127.5 * 255; r / a is 255 again, so the red stays
        // full and only the alpha drops, to 128.
        float wa = w[k] * p[k][3];
        r += wa * p[k][0];
        g += wa * p[k][1];
        b += wa * p[k][2];
        a += wa;
      }
      int ox = flipX ? dw - 1 - x : x;
      std::uint8_t* o = dst.data() + (static_cast<size_t>(oy) * dw + ox) * 4;
      // With no alpha at all the division would be by zero, so the colour is set to black.
      if (a > 0) {
        o[0] = static_cast<std::uint8_t>(std::min(255.0f, r / a * tr + 0.5f));
        o[1] = static_cast<std::uint8_t>(std::min(255.0f, g / a * tg + 0.5f));
        o[2] = static_cast<std::uint8_t>(std::min(255.0f, b / a * tb + 0.5f));
      } else {
        o[0] = o[1] = o[2] = 0;
      }
      o[3] = static_cast<std::uint8_t>(std::min(255.0f, a * ta + 0.5f));
    }
  }
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer), format_(SDL_PIXELFORMAT_RGBA32) {
  // The software renderer copies fastest between textures and targets of one layout.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
    format_ = SDL_PIXELFORMAT_BGRA32;
}

// As these textures belong to the renderer, the cache must be destroyed before it.
TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

bool TextureCache::Upload(Entry& e, const Texture& t, const Key& key, const raster::Image* from) {
  const size_t need = static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < need) {
    // A rejected entry stays not ready and is tried again at each request, so the warning is given
    // once per cache to keep the log from filling.
    if (!warnedBadTexture_) {
      Debug::LogWarning("renderer: a texture of " + std::to_string(t.width) + "x" + std::to_string(t.height) +
                        " with " + std::to_string(t.pixels.size()) + " bytes of pixels is not drawn");
      warnedBadTexture_ = true;
    }
    return false;
  }
  // Testing the width is enough, because Find clears width and height together.
  const bool plain = key.flags == 0 && key.width == 0 && key.tint == 0xFFFFFFFF;
  const int w = key.width > 0 ? key.width : t.width, h = key.height > 0 ? key.height : t.height;
  const std::uint8_t* pixels = t.pixels.data();
  // The copy is kept as an image: it is ready at this size and version.
  const auto imageReady = [&] {
    e.width = w;
    e.height = h;
    e.opaque = e.image.opaque;
    e.version = t.version;
    e.ready = true;
    ++uploads_;
    return true;
  };
  // Image variants are made straight from the plain image, which already has the target's channel
  // order, and skip scratch_.
  if (images_ && !plain && from) {
    const std::uint32_t tint = key.tint;
    raster::MakeStretched(*from, w, h, key.flags & 1, key.flags & 2,
                          raster::Pack(static_cast<std::uint8_t>(tint >> 24), static_cast<std::uint8_t>(tint >> 16),
                                       static_cast<std::uint8_t>(tint >> 8), static_cast<std::uint8_t>(tint), bgra_),
                          e.image);
    return imageReady();
  }
  // scratch_ is a member so that its memory is reused from one variant to the next.
  if (!plain) {
    Resample(t, w, h, key.flags & 1, key.flags & 2, key.tint, scratch_);
    pixels = scratch_.data();
  }
  if (images_) {
    e.image.Set(pixels, w, h, bgra_);
    return imageReady();
  }
  // An SDL texture cannot change its size, so a new size needs a new texture; at the same size the
  // old one is refilled.
  if (e.texture && (e.width != w || e.height != h)) {
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  if (!e.texture) {
    e.texture = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!e.texture) {
      Debug::LogError(std::string("renderer: cannot create a texture: ") + SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    e.width = w;
    e.height = h;
  }
  e.opaque = true;
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
  // Looks at the alpha bytes 3, 7, 11 and so on, and stops at the first that is not 255. It reads
  // the resampled pixels, so a see-through tint also makes the copy not opaque.
  for (size_t i = 3; i < bytes && e.opaque; i += 4) e.opaque = pixels[i] == 255;
  if (format_ != SDL_PIXELFORMAT_RGBA32) {
    std::vector<std::uint8_t> converted(bytes);
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels, w * 4, format_, converted.data(), w * 4);
    SDL_UpdateTexture(e.texture, nullptr, converted.data(), w * 4);
  } else {
    SDL_UpdateTexture(e.texture, nullptr, pixels, w * 4);
  }
  e.version = t.version;
  e.ready = true;
  ++uploads_;
  return true;
}

void TextureCache::UseImages(bool bgra) {
  images_ = true;
  bgra_ = bgra;
}

// Returns null once UseImages has been called; GetImage is the counterpart and returns null before
// that.
SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture>& texture, bool* opaque, Variant v, bool* applied,
                               bool* waiting) {
  Entry* e = images_ ? nullptr : Find(texture, v, applied, waiting);
  if (!e) return nullptr;
  if (opaque) *opaque = e->opaque;
  return e->texture;
}

const raster::Image* TextureCache::GetImage(const std::shared_ptr<Texture>& texture, Variant v, bool* applied,
                                            bool* waiting) {
  Entry* e = images_ ? Find(texture, v, applied, waiting) : nullptr;
  return e ? &e->image : nullptr;
}

TextureCache::Entry* TextureCache::Find(const std::shared_ptr<Texture>& texture, Variant v, bool* applied,
                                        bool* waiting) {
  if (applied) *applied = false;
  if (waiting) *waiting = false;
  if (!texture) return nullptr;
  // The texture's own size counts as no size, so both ways of asking share one entry. A size that
  // is missing a side or too large is cleared as well, while mirroring and tint stay in the key.
  if (v.width == texture->width && v.height == texture->height) v.width = v.height = 0;
  if (v.width <= 0 || v.height <= 0 || static_cast<long>(v.width) * v.height > kLargestVariant)
    v.width = v.height = 0;
  const Key plain{texture.get(), 0, 0, 0, 0xFFFFFFFF};
  Key key{texture.get(), static_cast<std::uint32_t>((v.flipX ? 1 : 0) | (v.flipY ? 2 : 0)), v.width, v.height,
          v.tint};
  if (!(key == plain)) {
    // A variant is made once it is asked for again within a short while (in the next frame, or
    // when a breathing or swaying look comes back to that size): one that changes every
    // frame (a zoom, a fade) would cost a copy per frame, and is drawn from the plain texture.
    bool steady = false;
    // The source must match too: a variant left by a dead texture at the same address does not
    // count as made for this one.
    if (auto it = entries_.find(key); it != entries_.end() && it->second.source.lock() == texture) {
      steady = true;
    } else {
      // First asked in frame 10, a variant is not made on a second request in frame 10, is made on
      // one in frames 11 to 70, and in frame 71 the wait starts over from there.
      auto [asked, first] = asked_.try_emplace(key, frame_);
      steady = !first && asked->second < frame_ && frame_ - asked->second <= kRepeatFrames;
      asked->second = frame_;
      if (steady) asked_.erase(key);
    }
    if (!steady) {
      key = plain;
      if (waiting) *waiting = true;
    }
  }
  auto [it, fresh] = entries_.try_emplace(key);
  Entry& e = it->second;
  // Stamped before the upload, because the budget sweep below spares what was used this frame;
  // otherwise it could erase the very entry about to be returned.
  e.lastUsed = frame_;
  // An address can come back for a new texture once the old one is gone.
  const bool same = !fresh && e.source.lock() == texture;
  if (!same || e.version != texture->version || !e.ready) {
    const long before = e.ready ? static_cast<long>(e.width) * e.height * 4 : 0;
    e.ready = false;
    e.source = texture;
    // An image variant is resampled from the plain image (itself kept up to date first).
    const Entry* base = images_ && !(key == plain) ? Find(texture, Variant(), nullptr, nullptr) : nullptr;
    if (!Upload(e, *texture, key, base ? &base->image : nullptr)) return nullptr;
    if (!(key == plain)) variantBytes_ += static_cast<long>(e.width) * e.height * 4 - before;
    // The budget is 67108864 bytes, or sixteen variants of 1024x1024 at 4 bytes a pixel. Variants
    // used this frame are kept, so the total can stay above it for a while.
    if (variantBytes_ > kVariantBudget) DropVariants(true);
  }
  if (applied) *applied = !(key == plain);
  return &e;
}

// Plain copies go only when their texture is gone; age counts for variants alone.
void TextureCache::DropVariants(bool allButThisFrame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    const bool variant = !(it->first.flags == 0 && it->first.width == 0 && it->first.tint == 0xFFFFFFFF);
    // Over the budget, anything not used in this very frame is old; in the regular sweep it takes
    // more than kKeepVariantFrames frames.
    const bool old = allButThisFrame ? it->second.lastUsed < frame_ : frame_ - it->second.lastUsed > kKeepVariantFrames;
    if (it->second.source.expired() || (variant && old)) {
      if (variant) variantBytes_ -= static_cast<long>(it->second.width) * it->second.height * 4;
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::EndFrame() {
  if (++frame_ % 30 != 0) return;
  // Requests this old could no longer make a variant steady. Without this, a zoom asking for a new
  // size in each frame would grow the map without end.
  std::erase_if(asked_, [&](const auto& kv) { return kv.second + kRepeatFrames < frame_; });
  DropVariants(false);
}

}  // namespace engine::sdl
