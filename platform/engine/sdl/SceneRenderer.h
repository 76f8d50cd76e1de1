#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/sdl/FontLibrary.h"
#include "platform/engine/sdl/Letterbox.h"
#include "platform/engine/sdl/TextCache.h"
#include "platform/engine/sdl/TextureCache.h"

struct SDL_Renderer;
struct SDL_FPoint;
struct SDL_Color;

namespace engine {
class SpriteRenderer;
namespace ui {
class Graphic;
}
}  // namespace engine

namespace engine::sdl {

// Draws the current scene with an SDL renderer (a window's, or the software renderer into a
// surface): the sprites of active objects by sorting layer and order through the main camera,
// then the UI canvas on top in logical screen units. Keeps its textures and texts across frames.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, int logicalWidth, int logicalHeight);
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into that part of the current target (output pixels); the rest is left alone.
  void Render(const Letterbox::Viewport& viewport);
  // Draws over the whole current target, letterboxed.
  void Render();

  struct FrameStats {
    int sprites = 0;  // sprite renderers drawn
    int images = 0;   // UI images drawn
    int texts = 0;    // UI texts drawn
  };
  const FrameStats& lastFrame() const { return stats_; }
  const TextureCache& textures() const { return textures_; }
  const TextCache& texts() const { return texts_; }
  const Letterbox& letterbox() const { return letterbox_; }

 private:
  struct SpriteItem {
    int layer;
    int order;
    float z;
    int index;
    const SpriteRenderer* renderer;
  };
  void Collect();
  void DrawSprites(const Letterbox::Viewport& vp);
  void DrawCanvas(const Letterbox::Viewport& vp);
  void DrawGraphic(const ui::Graphic& g, const Letterbox::Viewport& vp);
  // A textured quad (corners top-left, top-right, bottom-right, bottom-left in output pixels)
  // showing the left `fill` of the texture; null texture: a plain colour.
  void DrawQuad(const std::shared_ptr<Texture>& texture, const SDL_FPoint (&quad)[4], SDL_Color color,
                bool flipX, bool flipY, float fill);

  SDL_Renderer* renderer_;
  bool software_ = false;
  Letterbox letterbox_;
  FontLibrary fonts_;
  TextureCache textures_;
  TextCache texts_;
  std::vector<SpriteItem> sprites_;
  std::vector<const ui::Graphic*> graphics_;
  FrameStats stats_;
};

}  // namespace engine::sdl
