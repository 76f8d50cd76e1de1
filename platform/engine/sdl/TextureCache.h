#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/engine/Sprite.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// The renderer's copies of the engine's textures: each is uploaded once and again only when its
// version changes; copies of textures that no longer exist are dropped.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The renderer's texture for it, uploaded if new or changed; null for an empty or damaged one.
  SDL_Texture* Get(const std::shared_ptr<Texture>& texture);
  // Drops copies whose texture is gone.
  void Prune();

  std::uint64_t uploads() const { return uploads_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Texture> source;
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int width = 0, height = 0;
  };
  bool Upload(Entry& e, const Texture& t);

  SDL_Renderer* renderer_;
  std::unordered_map<const Texture*, Entry> entries_;
  std::uint64_t uploads_ = 0;
  bool warnedBadTexture_ = false;
};

}  // namespace engine::sdl
