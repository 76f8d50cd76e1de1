#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/engine/sdl/FontLibrary.h"
#include "platform/engine/sdl/Letterbox.h"
#include "platform/engine/sdl/Raster.h"
#include "platform/engine/sdl/TextCache.h"
#include "platform/engine/sdl/TextureCache.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {
class Component;
class GameObject;
class SpriteRenderer;
namespace ui {
class Graphic;
}
}  // namespace engine

namespace engine::sdl {

// Draws the current scene with an SDL renderer (a window's, or the software renderer into a
// surface): the sprites of active objects by sorting layer and order through the main camera,
// then the UI canvas on top in logical screen units. Keeps its textures and texts across frames.
//
// Each frame is first written down as a list of what is drawn where (in output pixels). A
// renderer whose target keeps its pixels from one frame to the next (a window surface, a
// picture) can be made incremental: it then draws only the part of the target where this list
// differs from the last frame's (drawing its own pixels: where an item lands in whole pixels
// differs), and nothing at all when they are the same; damage() says what was drawn, so that
// only that part need be shown.
class SceneRenderer {
 public:
  SceneRenderer(SDL_Renderer* renderer, int logicalWidth, int logicalHeight);
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Draws into that part of the current target (output pixels); the rest is left alone.
  void Render(const Letterbox::Viewport& viewport);
  // Draws over the whole current target, letterboxed.
  void Render();

  // Incremental: only what changed is drawn (the target must keep its pixels between frames).
  void SetIncremental(bool on);
  // The target's pixels are no longer what was drawn (a new or uncovered window): the next
  // frame draws everything.
  void Invalidate() { invalid_ = true; }
  // What the last Render drew, in output pixels: the parts, and the rectangle around them
  // (empty when it drew nothing).
  const std::vector<SDL_Rect>& damageAreas() const { return areas_; }
  const SDL_Rect& damage() const { return damage_; }

  struct FrameStats {
    int sprites = 0;  // sprite renderers drawn
    int images = 0;   // UI images drawn
    int texts = 0;    // UI texts drawn
  };
  const FrameStats& lastFrame() const { return stats_; }
  const TextureCache& textures() const { return textures_; }
  const TextCache& texts() const { return texts_; }
  const Letterbox& letterbox() const { return letterbox_; }
  // Whether it writes the software renderer's pixels itself (a window's surface or a
  // canvas's picture in a 32-bit format) rather than through SDL's drawing calls.
  bool drawsDirectly() const { return direct_; }

 private:
  struct SpriteItem {
    int layer;
    int order;
    float z;
    int index;
    const SpriteRenderer* renderer;
  };
  // Where the direct drawing puts an item, in whole pixels: two items alike in this and in
  // their look draw the same pixels, however their corners differ below a pixel (a sprite that
  // breathes or drifts by a fraction of a pixel changes nothing on screen).
  struct PixelCut {
    enum class Shape : std::uint8_t { Rect, Sprite, Turned, Text };
    Shape shape = Shape::Rect;
    bool flipX = false, flipY = false;  // as drawn: a mirrored quad's facing folded in
    int x = 0, y = 0, w = 0, h = 0;     // Rect, Sprite, Text
    int fullW = 0;                      // Sprite: the width of the whole texture at that size
    int cx[4] = {}, cy[4] = {};         // Turned: the corners
    bool operator==(const PixelCut&) const = default;
  };
  // One thing drawn: a textured quad (corners top-left, top-right, bottom-right, bottom-left in
  // output pixels) showing the left `fill` of its texture, a plain colour (no texture), or a
  // text (its rectangle from quad[0] to quad[2]).
  struct DrawItem {
    std::shared_ptr<Texture> texture;  // held, so that its address names it while listed
    std::uint64_t version = 0;
    const TextCache::Entry* text = nullptr;
    SDL_FPoint quad[4];
    SDL_Color color;
    float fill = 1;
    bool flipX = false, flipY = false;
    SDL_Rect bounds;  // the output pixels it may touch
    PixelCut cut;     // drawing directly only
    // Whether it draws what o draws: compared by their pixel cuts, or by their exact corners.
    bool Same(const DrawItem& o, bool byCut) const;
  };
  // What a component is to the renderer; worked out once per type.
  enum class Kind { Other, Sprite, Image, Text };
  Kind KindOf(const Component& c);
  int LayerOf(const std::string& name);

  void Collect();
  void ListSprites(const Letterbox::Viewport& vp);
  void ListGraphic(const ui::Graphic& g, const Letterbox::Viewport& vp);
  void Add(DrawItem&& item);
  static PixelCut CutOf(const DrawItem& item);
  // The parts of the viewport whose picture differs from the last frame's, into areas_.
  void Damage(const Letterbox::Viewport& vp, SDL_Color background);
  void Draw(const DrawItem& item);
  // Draws a quad; false when a cached copy of it is still to be made (next frame draws it again).
  bool DrawQuad(const DrawItem& item);

  // The software renderer's target, when its pixels can be written directly.
  SDL_Surface* TargetSurface() const;
  // This frame's target pixels; false when there are none to draw into.
  bool BeginDirect();
  void EndDirect();
  void FillDirect(const SDL_Rect& r, SDL_Color c);
  // As DrawQuad and Draw, into the target's pixels within clip_.
  bool DrawQuadDirect(const DrawItem& item);
  void DrawTextDirect(const DrawItem& item);

  SDL_Renderer* renderer_;
  bool software_ = false;
  bool direct_ = false, bgra_ = false, locked_ = false, warnedTarget_ = false;
  std::uint32_t targetFormat_ = 0;
  SDL_Surface* surface_ = nullptr;  // this frame's
  raster::Target target_;
  raster::Rect clip_;
  raster::DrawList list_;  // this frame's drawing, run once it is all listed
  std::unique_ptr<raster::Workers> workers_;  // made for the first large frame
  static constexpr long kThreadedArea = 200000;  // pixels: below it, waking threads costs more
  static constexpr int kMostThreads = 4;
  Letterbox letterbox_;
  FontLibrary fonts_;
  TextureCache textures_;
  TextCache texts_;
  // The components of active objects that may draw, in creation order, listed again only when
  // the scene's version moves on: most objects draw nothing, and a frame then walks only these.
  struct Drawable {
    const Component* component;
    const GameObject* object;
    Kind kind;
  };
  std::vector<Drawable> drawables_;
  std::uint64_t drawablesVersion_ = 0;
  bool drawablesListed_ = false;
  std::vector<SpriteItem> sprites_;
  std::vector<const ui::Graphic*> graphics_;
  std::vector<DrawItem> items_, lastItems_;
  std::vector<std::pair<const std::type_info*, Kind>> kinds_;
  const std::string* layerName_ = nullptr;  // the last name looked up, this frame
  int layerValue_ = 0;
  bool incremental_ = false;
  bool invalid_ = true;
  Letterbox::Viewport lastViewport_{};
  int lastOutputW_ = 0, lastOutputH_ = 0;
  SDL_Color lastBackground_{};
  SDL_Rect pending_{0, 0, 0, 0};  // to be drawn again next frame
  SDL_Rect damage_{0, 0, 0, 0};
  std::vector<SDL_Rect> areas_;
  FrameStats stats_;
};

}  // namespace engine::sdl
