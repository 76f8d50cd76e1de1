#include "platform/engine/sdl/TextureCache.h"

#include <SDL.h>

#include <string>

#include "platform/engine/Debug.h"

namespace engine::sdl {

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

bool TextureCache::Upload(Entry& e, const Texture& t) {
  const size_t need = static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
  if (t.width <= 0 || t.height <= 0 || t.pixels.size() < need) {
    if (!warnedBadTexture_) {
      Debug::LogWarning("renderer: a texture of " + std::to_string(t.width) + "x" + std::to_string(t.height) +
                        " with " + std::to_string(t.pixels.size()) + " bytes of pixels is not drawn");
      warnedBadTexture_ = true;
    }
    return false;
  }
  if (e.texture && (e.width != t.width || e.height != t.height)) {
    SDL_DestroyTexture(e.texture);
    e.texture = nullptr;
  }
  if (!e.texture) {
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width, t.height);
    if (!e.texture) {
      Debug::LogError(std::string("renderer: cannot create a texture: ") + SDL_GetError());
      return false;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
    e.width = t.width;
    e.height = t.height;
  }
  SDL_UpdateTexture(e.texture, nullptr, t.pixels.data(), t.width * 4);
  e.version = t.version;
  ++uploads_;
  return true;
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture>& texture) {
  if (!texture) return nullptr;
  auto [it, fresh] = entries_.try_emplace(texture.get());
  Entry& e = it->second;
  // An address can come back for a new texture once the old one is gone.
  bool same = !fresh && e.source.lock() == texture;
  if (!same) {
    e.source = texture;
    if (!Upload(e, *texture)) return nullptr;
  } else if (e.version != texture->version || !e.texture) {
    if (!Upload(e, *texture)) return nullptr;
  }
  return e.texture;
}

void TextureCache::Prune() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::sdl
