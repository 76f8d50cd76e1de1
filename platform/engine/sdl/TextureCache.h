#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Sprite.h"
#include "platform/engine/sdl/Raster.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine::sdl {

// The renderer's copies of the engine's textures: each is uploaded once and again only when its
// version changes; copies of textures that no longer exist are dropped. For the software
// renderer, whose scaled and mirrored copies are slow, a texture can also be kept mirrored or
// resampled to the size it is drawn at (a variant), so that drawing it is a plain copy.
class TextureCache {
 public:
  struct Variant {
    bool flipX = false;
    bool flipY = false;
    int width = 0, height = 0;  // 0: the texture's own size
    std::uint32_t tint = 0xFFFFFFFF;  // RGBA multiplied in; white: none
  };

  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The renderer's texture for it, uploaded if new or changed; null for an empty or damaged one.
  // opaque: every pixel has full alpha, so that it may be copied without blending. A variant is
  // made once it is asked for in a second frame within kRepeatFrames (steady: a size held, or one
  // that an animation comes back to); until then the plain texture comes
  // back (applied false), and the caller scales, mirrors and tints as it draws; waiting then
  // says that the variant will be made if it is asked for again soon.
  SDL_Texture* Get(const std::shared_ptr<Texture>& texture, bool* opaque, Variant variant, bool* applied,
                   bool* waiting = nullptr);
  SDL_Texture* Get(const std::shared_ptr<Texture>& texture, bool* opaque = nullptr) {
    return Get(texture, opaque, Variant(), nullptr);
  }
  // For a renderer that draws the pixels itself: textures (and variants, made as above) are kept
  // as images in the target's channel order instead of the renderer's textures. Chosen before
  // the first Get.
  void UseImages(bool bgra);
  bool usesImages() const { return images_; }
  const raster::Image* GetImage(const std::shared_ptr<Texture>& texture, Variant variant, bool* applied,
                                bool* waiting = nullptr);
  // Ends a frame: copies of textures that are gone, and variants unused for a while, are dropped.
  void EndFrame();

  std::uint64_t uploads() const { return uploads_; }
  size_t size() const { return entries_.size(); }
  static constexpr std::uint64_t kKeepVariantFrames = 120;
  static constexpr std::uint64_t kRepeatFrames = 60;
  // Larger variants are not made; the renderer scales those itself.
  static constexpr long kLargestVariant = 4096L * 4096L;
  // What variants may take in all; past it the ones not drawn this frame go.
  static constexpr long kVariantBudget = 64L << 20;
  long variantBytes() const { return variantBytes_; }

 private:
  struct Key {
    const Texture* texture;
    std::uint32_t flags;
    int width, height;
    std::uint32_t tint;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      size_t h = std::hash<const void*>()(k.texture);
      h ^= (static_cast<size_t>(k.flags) * 0x9E3779B97F4A7C15ull) + (h << 6) + (h >> 2);
      h ^= (static_cast<size_t>(k.width) << 32 | static_cast<size_t>(k.height)) + (h << 6) + (h >> 2);
      h ^= static_cast<size_t>(k.tint) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
      return h;
    }
  };
  struct Entry {
    std::weak_ptr<Texture> source;
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
    int width = 0, height = 0;
    bool opaque = false;
    bool ready = false;
    raster::Image image;
  };
  // The entry for that texture and variant, made or brought up to date; null when it cannot be.
  Entry* Find(const std::shared_ptr<Texture>& texture, Variant v, bool* applied, bool* waiting);
  // from: the plain texture's image, of which an image variant is resampled.
  bool Upload(Entry& e, const Texture& t, const Key& key, const raster::Image* from = nullptr);
  // Lets go of variants unused for a while (or, over the budget, of all not used this frame) and
  // of copies whose texture is gone.
  void DropVariants(bool allButThisFrame);

  SDL_Renderer* renderer_;
  std::uint32_t format_;  // the pixel format textures are kept in
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_map<Key, std::uint64_t, KeyHash> asked_;  // variants not made yet: frame last asked
  long variantBytes_ = 0;
  std::vector<std::uint8_t> scratch_;
  std::uint64_t frame_ = 0;
  std::uint64_t uploads_ = 0;
  bool warnedBadTexture_ = false;
  bool images_ = false, bgra_ = false;
};

}  // namespace engine::sdl
