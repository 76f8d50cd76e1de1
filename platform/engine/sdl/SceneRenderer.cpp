#include "platform/engine/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SortingLayer.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "platform/engine/ui/Text.h"

namespace engine::sdl {
namespace {

SDL_Color ToSdl(Color c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  SDL_Rect r;
  SDL_UnionRect(&a, &b, &r);
  return r;
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect r;
  if (Empty(a) || Empty(b) || !SDL_IntersectRect(&a, &b, &r)) return {0, 0, 0, 0};
  return r;
}

// Whether our own loops can write pixels of that layout, and in which channel order.
bool DirectFormat(Uint32 format, bool& bgra) {
  switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGB888: bgra = true; return true;
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGR888: bgra = false; return true;
    default: return false;
  }
}

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

long AreaOf(const SDL_Rect& r) { return Empty(r) ? 0 : static_cast<long>(r.w) * r.h; }

// Adds a rectangle to a few separate ones (two things changing far apart are drawn as two small
// parts, not as all that lies between them): merged with those it overlaps, or, when there are
// already enough, with the one that grows least by it.
void AddArea(std::vector<SDL_Rect>& areas, SDL_Rect r) {
  constexpr size_t kMostAreas = 4;
  if (Empty(r)) return;
  for (size_t i = 0; i < areas.size();) {
    if (SDL_HasIntersection(&areas[i], &r)) {
      r = Union(r, areas[i]);
      areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
      i = 0;  // grown, it may now overlap one it missed
    } else {
      ++i;
    }
  }
  if (areas.size() < kMostAreas) {
    areas.push_back(r);
    return;
  }
  size_t best = 0;
  long least = -1;
  for (size_t i = 0; i < areas.size(); ++i) {
    const long growth = AreaOf(Union(areas[i], r)) - AreaOf(areas[i]);
    if (least < 0 || growth < least) least = growth, best = i;
  }
  // It may now overlap another: that part is drawn twice, the same both times.
  areas[best] = Union(areas[best], r);
}

// The copy of a texture made at a size, facing and tint.
TextureCache::Variant VariantOf(bool flipX, bool flipY, int width, int height, SDL_Color c) {
  return {flipX, flipY, width, height,
          static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
              static_cast<std::uint32_t>(c.b) << 8 | c.a};
}

// A sprite cut to whole pixels, and the copy of its texture made at that size, facing and tint.
// The size is rounded on its own so that a moving sprite keeps one size (and one copy).
struct SpriteCut {
  int x0, y0, w, h;
  TextureCache::Variant variant;
};

SpriteCut CutToPixels(float left, float top, float right, float bottom, float fullW, bool flipX, bool flipY,
                      SDL_Color c) {
  SpriteCut cut;
  cut.x0 = static_cast<int>(std::lround(left));
  cut.y0 = static_cast<int>(std::lround(top));
  cut.w = static_cast<int>(std::lround(right - left));
  cut.h = static_cast<int>(std::lround(bottom - top));
  cut.variant = VariantOf(flipX, flipY, std::max(cut.w, static_cast<int>(std::lround(fullW))), cut.h, c);
  return cut;
}

}  // namespace

bool SceneRenderer::DrawItem::Same(const DrawItem& o, bool byCut) const {
  if (texture != o.texture || version != o.version || text != o.text || fill != o.fill || flipX != o.flipX ||
      flipY != o.flipY || !SameColor(color, o.color))
    return false;
  if (byCut) return cut == o.cut;
  for (int i = 0; i < 4; ++i)
    if (quad[i].x != o.quad[i].x || quad[i].y != o.quad[i].y) return false;
  return true;
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, int logicalWidth, int logicalHeight)
    : renderer_(renderer), letterbox_(logicalWidth, logicalHeight), textures_(renderer),
      texts_(renderer, fonts_) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // The software renderer's pixels are written by our own loops where their layout allows:
  // SDL's blending, stretching and triangles are many times slower.
  if (software_)
    if (SDL_Surface* target = TargetSurface())
      if (DirectFormat(target->format->format, bgra_)) {
        direct_ = true;
        targetFormat_ = target->format->format;
        textures_.UseImages(bgra_);
        texts_.UseMasks();
      }
}

SDL_Surface* SceneRenderer::TargetSurface() const {
  if (SDL_GetRenderTarget(renderer_)) return nullptr;
  if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) return SDL_GetWindowSurface(window);
  return SoftwareCanvas::SurfaceOf(renderer_);
}

bool SceneRenderer::BeginDirect() {
  SDL_RenderFlush(renderer_);  // anything SDL's calls queued lands first
  surface_ = TargetSurface();
  bool usable = surface_ && surface_->format->format == targetFormat_ &&
                (!SDL_MUSTLOCK(surface_) || SDL_LockSurface(surface_) == 0);
  if (usable && !surface_->pixels) {
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    usable = false;
  }
  if (!usable) {
    if (!warnedTarget_)
      Debug::LogWarning(std::string("renderer: the target's pixels cannot be written; nothing is drawn: ") +
                        SDL_GetError());
    warnedTarget_ = true;
    invalid_ = true;  // what is shown is no longer what was listed: the next frame draws it all
    surface_ = nullptr;
    return false;
  }
  locked_ = SDL_MUSTLOCK(surface_);
  target_ = {static_cast<std::uint32_t*>(surface_->pixels), surface_->pitch / 4, surface_->w, surface_->h};
  return true;
}

void SceneRenderer::EndDirect() {
  if (locked_) SDL_UnlockSurface(surface_);
  locked_ = false;
  surface_ = nullptr;
  target_ = {};
}

void SceneRenderer::FillDirect(const SDL_Rect& r, SDL_Color c) {
  list_.Fill(clip_, {r.x, r.y, r.w, r.h}, raster::Pack(c.r, c.g, c.b, c.a, bgra_));
}

SceneRenderer::PixelCut SceneRenderer::CutOf(const DrawItem& item) {
  const SDL_FPoint (&p)[4] = item.quad;
  PixelCut cut;
  if (item.text) {
    cut.shape = PixelCut::Shape::Text;
    cut.x = static_cast<int>(p[0].x), cut.y = static_cast<int>(p[0].y);
    cut.w = static_cast<int>(p[2].x - p[0].x), cut.h = static_cast<int>(p[2].y - p[0].y);
    return cut;
  }
  cut.flipX = item.flipX, cut.flipY = item.flipY;
  const bool axisAligned = std::fabs(p[0].y - p[1].y) < 0.01f && std::fabs(p[0].x - p[3].x) < 0.01f;
  if (!axisAligned) {
    // Turned: two triangles, corners in whole pixels as SDL's software renderer takes them.
    cut.shape = PixelCut::Shape::Turned;
    for (int i = 0; i < 4; ++i) cut.cx[i] = static_cast<int>(p[i].x), cut.cy[i] = static_cast<int>(p[i].y);
    return cut;
  }
  if (p[1].x < p[0].x) cut.flipX = !cut.flipX;
  if (p[3].y < p[0].y) cut.flipY = !cut.flipY;
  const float left = std::min(p[0].x, p[1].x), right = std::max(p[0].x, p[1].x);
  const float top = std::min(p[0].y, p[3].y), bottom = std::max(p[0].y, p[3].y);
  if (!item.texture) {
    // Cut as SDL cuts a rectangle: corner and size each truncated.
    cut.shape = PixelCut::Shape::Rect;
    cut.x = static_cast<int>(left), cut.y = static_cast<int>(top);
    cut.w = std::max(static_cast<int>(right - left), 1), cut.h = std::max(static_cast<int>(bottom - top), 1);
    return cut;
  }
  // As the software path of DrawQuad: whole pixels, and a copy at that size, facing and tint.
  const float fullW = item.fill > 0 ? (right - left) / item.fill : 0;
  const SpriteCut pixels = CutToPixels(left, top, right, bottom, fullW, cut.flipX, cut.flipY, item.color);
  cut.shape = PixelCut::Shape::Sprite;
  cut.x = pixels.x0, cut.y = pixels.y0, cut.w = pixels.w, cut.h = pixels.h;
  cut.fullW = pixels.variant.width;
  return cut;
}

bool SceneRenderer::DrawQuadDirect(const DrawItem& item) {
  const PixelCut& cut = item.cut;
  const SDL_Color c = item.color;
  const float fill = item.fill;
  const raster::Pixel tint = raster::Pack(c.r, c.g, c.b, c.a, bgra_);
  switch (cut.shape) {
    case PixelCut::Shape::Rect:
      FillDirect({cut.x, cut.y, cut.w, cut.h}, c);
      return true;
    case PixelCut::Shape::Sprite: {
      const int x0 = cut.x, y0 = cut.y, w = cut.w, h = cut.h, full = cut.fullW;
      if (w <= 0 || h <= 0) return true;
      const TextureCache::Variant variant = VariantOf(cut.flipX, cut.flipY, full, h, c);
      bool applied = false, waiting = false;
      const raster::Image* image = textures_.GetImage(item.texture, variant, &applied, &waiting);
      if (!image) return true;
      const int srcW = image->width == full ? w : std::max(1, static_cast<int>(std::lround(image->width * fill)));
      const raster::Pixel mod = applied ? 0xFFFFFFFFu : tint;
      const bool mirrored = !applied && (cut.flipX || cut.flipY);
      if (!mirrored && srcW == w && image->height == h)
        list_.Copy(clip_, x0, y0, *image, srcW, mod);
      else
        list_.Stretch(clip_, {x0, y0, w, h}, *image, srcW, mirrored && cut.flipX, mirrored && cut.flipY, mod);
      return !waiting;
    }
    case PixelCut::Shape::Turned: break;
    case PixelCut::Shape::Text: return true;  // drawn by DrawTextDirect
  }
  // Turned: texels as SDL's software renderer takes them.
  const raster::Image* image = nullptr;
  if (item.texture) {
    bool applied = false;
    image = textures_.GetImage(item.texture, TextureCache::Variant(), &applied);
    if (!image) return true;
  }
  float u0 = 0, u1 = fill, v0 = 0, v1 = 1;
  if (item.flipX) u0 = 1, u1 = 1 - fill;
  if (item.flipY) std::swap(v0, v1);
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  raster::Corner k[4];
  const int tw = image ? image->width : 0, th = image ? image->height : 0;
  for (int i = 0; i < 4; ++i)
    k[i] = {cut.cx[i], cut.cy[i], static_cast<int>(uv[i][0] * tw), static_cast<int>(uv[i][1] * th)};
  const bool blend = !image || !(image->opaque && c.a == 255);
  list_.Quad(clip_, k, image, tint, blend);
  return true;
}

void SceneRenderer::DrawTextDirect(const DrawItem& item) {
  const raster::Mask& mask = item.text->mask;
  if (mask.alpha.empty()) return;
  const SDL_Color c = item.color;
  const raster::Pixel color = raster::Pack(c.r, c.g, c.b, c.a, bgra_);
  const int x = item.cut.x, y = item.cut.y, w = item.cut.w, h = item.cut.h;
  if (w == mask.width && h == mask.height)
    list_.CopyMask(clip_, x, y, mask, color);
  else
    list_.StretchMask(clip_, {x, y, w, h}, mask, color);
}

void SceneRenderer::SetIncremental(bool on) {
  incremental_ = on;
  invalid_ = true;
  lastItems_.clear();
}

bool SceneRenderer::DrawQuad(const DrawItem& item) {
  const SDL_FPoint (&p)[4] = item.quad;
  const std::shared_ptr<Texture>& texture = item.texture;
  const SDL_Color c = item.color;
  bool flipX = item.flipX, flipY = item.flipY;
  const float fill = item.fill;
  const bool axisAligned = std::fabs(p[0].y - p[1].y) < 0.01f && std::fabs(p[0].x - p[3].x) < 0.01f;
  if (axisAligned) {
    // A mirrored quad (negative scale) is the texture flipped.
    if (p[1].x < p[0].x) flipX = !flipX;
    if (p[3].y < p[0].y) flipY = !flipY;
    const float left = std::min(p[0].x, p[1].x), right = std::max(p[0].x, p[1].x);
    const float top = std::min(p[0].y, p[3].y), bottom = std::max(p[0].y, p[3].y);
    // The full width of the picture, of which `fill` shows (the quad is its filled part).
    const float fullW = fill > 0 ? (right - left) / fill : 0;
    if (!texture) {
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      const SDL_FRect r{left, top, right - left, bottom - top};
      SDL_RenderFillRectF(renderer_, &r);
      return true;
    }
    bool opaque = false;
    SDL_Texture* tex = nullptr;
    SDL_Rect src{0, 0, 0, 0};
    if (software_) {
      // Whole pixels, and a copy already at that size, facing and tint: the software renderer's
      // plain copy is many times faster than its scaled, mirrored or tinted one. The size is
      // rounded on its own so that a moving sprite keeps one size (and one copy).
      const SpriteCut cut = CutToPixels(left, top, right, bottom, fullW, flipX, flipY, c);
      const int x0 = cut.x0, y0 = cut.y0, w = cut.w, h = cut.h, full = cut.variant.width;
      if (w <= 0 || h <= 0) return true;
      bool applied = false, waiting = false;
      tex = textures_.Get(texture, &opaque, cut.variant, &applied, &waiting);
      if (!tex) return true;
      const SDL_Rect dst{x0, y0, w, h};
      // Once made, the variant is already mirrored, sized and tinted: a plain copy of its filled
      // part. Until then (or when too large to be made) the renderer does the rest.
      int tw = 0, th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      src = {0, 0, tw == full ? w : std::max(1, static_cast<int>(std::lround(tw * fill))), th};
      const SDL_Color mod = applied ? SDL_Color{255, 255, 255, 255} : c;
      SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(tex, mod.a);
      SDL_SetTextureBlendMode(tex, opaque && mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      const int flip = applied ? 0 : (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
      if (flip == 0 && src.w == w && src.h == h)
        SDL_RenderCopy(renderer_, tex, &src, &dst);
      else
        SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
      return !waiting;
    }
    tex = textures_.Get(texture, &opaque);
    if (!tex) return true;
    SDL_QueryTexture(tex, nullptr, nullptr, &src.w, &src.h);
    src.w = std::max(1, static_cast<int>(std::lround(src.w * fill)));
    const SDL_FRect dst{left, top, right - left, bottom - top};
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_SetTextureBlendMode(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0)));
    return true;
  }
  // Turned: two triangles.
  bool opaque = false;
  SDL_Texture* tex = texture ? textures_.Get(texture, &opaque) : nullptr;
  if (texture && !tex) return true;
  if (tex) SDL_SetTextureBlendMode(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  float u0 = 0, u1 = fill, v0 = 0, v1 = 1;  // the filled part, from the left
  if (flipX) u0 = 1, u1 = 1 - fill;
  if (flipY) std::swap(v0, v1);
  SDL_Vertex v[4] = {{p[0], c, {u0, v0}}, {p[1], c, {u1, v0}}, {p[2], c, {u1, v1}}, {p[3], c, {u0, v1}}};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
  return true;
}

void SceneRenderer::Render() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Letterbox::Viewport vp = letterbox_.Fit(w, h);
  // A target of another size holds nothing of the last frame.
  if (w != lastOutputW_ || h != lastOutputH_) invalid_ = true;
  lastOutputW_ = w;
  lastOutputH_ = h;
  const bool whole = !incremental_ || invalid_;
  const bool bars = vp.w != w || vp.h != h;
  if (whole && bars) {
    if (!direct_) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    } else if (BeginDirect()) {
      clip_ = {0, 0, w, h};
      FillDirect({0, 0, w, h}, {0, 0, 0, 255});
      list_.Run(target_, nullptr);
      list_.Clear();
      EndDirect();
    }
  }
  Render(vp);
  if (whole && bars) {
    damage_ = {0, 0, w, h};
    areas_.assign(1, damage_);
  }
}

SceneRenderer::Kind SceneRenderer::KindOf(const Component& c) {
  // The same type comes back thousands of times a frame: its answer is looked up by the
  // address of its type's description, and worked out with casts only the first time.
  const std::type_info* type = &typeid(c);
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i].first == type) {
      if (i > 0) std::swap(kinds_[i], kinds_[i - 1]);  // the frequent ones drift to the front
      return kinds_[i > 0 ? i - 1 : 0].second;
    }
  Kind k = Kind::Other;
  if (dynamic_cast<const SpriteRenderer*>(&c)) k = Kind::Sprite;
  else if (dynamic_cast<const ui::Image*>(&c)) k = Kind::Image;
  else if (dynamic_cast<const ui::Text*>(&c)) k = Kind::Text;
  kinds_.emplace_back(type, k);
  return k;
}

int SceneRenderer::LayerOf(const std::string& name) {
  // Nearly every sprite is on the layer of the one before it.
  if (layerName_ && *layerName_ == name) return layerValue_;
  layerName_ = &name;
  layerValue_ = SortingLayer::GetLayerValueFromName(name);
  return layerValue_;
}

void SceneRenderer::Collect() {
  sprites_.clear();
  graphics_.clear();
  layerName_ = nullptr;  // the layers may have been set anew since the last frame
  if (!drawablesListed_ || drawablesVersion_ != Engine::sceneVersion()) {
    drawables_.clear();
    Engine::Current().ForEachObject([&](const GameObject& go) {
      if (!go.activeInHierarchy()) return;
      for (const auto& c : go.components())
        if (!c->IsDestroyed())
          if (const Kind k = KindOf(*c); k != Kind::Other) drawables_.push_back({c.get(), &go, k});
    });
    drawablesVersion_ = Engine::sceneVersion();
    drawablesListed_ = true;
  }
  int index = 0;
  for (const Drawable& d : drawables_) {
    if (d.kind == Kind::Sprite) {
      const auto* sr = static_cast<const SpriteRenderer*>(d.component);
      if (sr->enabled() && sr->sprite && sr->sprite->texture && sr->color.a > 0)
        sprites_.push_back({LayerOf(sr->sortingLayerName), sr->sortingOrder, d.object->transform()->position().z,
                            index++, sr});
    } else {
      const auto* g = static_cast<const ui::Graphic*>(d.component);
      if (g->enabled()) graphics_.push_back(g);
    }
  }
  // Back to front: layer, order, then the farther from the camera first, then creation order.
  std::sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;
    return a.index < b.index;
  });
  // The same order in which clicks find the topmost button (EventSystem::ButtonAt).
  std::stable_sort(graphics_.begin(), graphics_.end(),
                   [](const ui::Graphic* a, const ui::Graphic* b) { return a->sortingOrder < b->sortingOrder; });
}

void SceneRenderer::Add(DrawItem&& item) {
  float x0 = item.quad[0].x, x1 = x0, y0 = item.quad[0].y, y1 = y0;
  for (const SDL_FPoint& q : item.quad) {
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  }
  // A pixel of margin: rounding to whole pixels and filtering reach that far.
  const auto lo = [](float v) { return static_cast<int>(std::max(std::floor(v), -1e6f)) - 1; };
  const auto hi = [](float v) { return static_cast<int>(std::min(std::ceil(v), 1e6f)) + 1; };
  item.bounds = {lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
  if (direct_) item.cut = CutOf(item);
  items_.push_back(std::move(item));
}

void SceneRenderer::Damage(const Letterbox::Viewport& vp, SDL_Color background) {
  areas_.clear();
  const SDL_Rect all{vp.x, vp.y, vp.w, vp.h};
  const Letterbox::Viewport& l = lastViewport_;
  if (!incremental_ || invalid_ || vp.x != l.x || vp.y != l.y || vp.w != l.w || vp.h != l.h ||
      !SameColor(background, lastBackground_)) {
    areas_.push_back(all);
    return;
  }
  // A pixel is drawn as before when every item that may touch it is as before, in its place in
  // the list: only the places of the items that differ need drawing.
  AddArea(areas_, Intersection(pending_, all));
  const size_t n = std::max(items_.size(), lastItems_.size());
  for (size_t i = 0; i < n; ++i) {
    const DrawItem* now = i < items_.size() ? &items_[i] : nullptr;
    const DrawItem* was = i < lastItems_.size() ? &lastItems_[i] : nullptr;
    if (now && was && now->Same(*was, direct_)) continue;
    if (now) AddArea(areas_, Intersection(now->bounds, all));
    if (was) AddArea(areas_, Intersection(was->bounds, all));
  }
}

void SceneRenderer::Render(const Letterbox::Viewport& vp) {
  stats_ = {};
  damage_ = {0, 0, 0, 0};
  areas_.clear();
  if (vp.w <= 0 || vp.h <= 0) return;
  Collect();
  items_.clear();
  Camera* cam = Camera::main();
  if (cam) ListSprites(vp);
  for (const ui::Graphic* g : graphics_) ListGraphic(*g, vp);
  SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color::black());
  bg.a = 255;
  Damage(vp, bg);
  lastViewport_ = vp;
  lastBackground_ = bg;
  invalid_ = false;
  pending_ = {0, 0, 0, 0};
  if (direct_ && !areas_.empty() && !BeginDirect()) areas_.clear();
  for (const SDL_Rect& area : areas_) {
    if (direct_) {
      clip_ = {area.x, area.y, area.w, area.h};
      FillDirect(area, bg);
      for (const DrawItem& item : items_)
        if (SDL_HasIntersection(&item.bounds, &area)) Draw(item);
      damage_ = Union(damage_, area);
      continue;
    }
    SDL_RenderSetClipRect(renderer_, &area);
    // The background is opaque: written, not blended (the same pixels for far less work).
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    for (const DrawItem& item : items_)
      if (SDL_HasIntersection(&item.bounds, &area)) Draw(item);
    damage_ = Union(damage_, area);
  }
  if (direct_ && target_.pixels) {
    // A large frame is drawn by several threads at once, in bands of rows.
    long area = 0;
    for (const SDL_Rect& a : areas_) area += AreaOf(a);
    if (area >= kThreadedArea && !workers_)
      workers_ = std::make_unique<raster::Workers>(
          std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads));
    list_.Run(target_, area >= kThreadedArea ? workers_.get() : nullptr);
    list_.Clear();
    EndDirect();
  } else if (!areas_.empty()) SDL_RenderSetClipRect(renderer_, nullptr);
  std::swap(items_, lastItems_);
  if (!incremental_) lastItems_.clear();  // nothing compares against it; textures are not held
  texts_.EndFrame();
  textures_.EndFrame();
}

void SceneRenderer::Draw(const DrawItem& item) {
  if (direct_) {
    if (item.text) DrawTextDirect(item);
    else if (!DrawQuadDirect(item)) pending_ = Union(pending_, item.bounds);
    return;
  }
  if (item.text) {
    const SDL_FRect dst{item.quad[0].x, item.quad[0].y, item.quad[2].x - item.quad[0].x,
                        item.quad[2].y - item.quad[0].y};
    SDL_SetTextureColorMod(item.text->texture, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(item.text->texture, item.color.a);
    SDL_RenderCopyF(renderer_, item.text->texture, nullptr, &dst);
    return;
  }
  if (!DrawQuad(item)) pending_ = Union(pending_, item.bounds);
}

void SceneRenderer::ListSprites(const Letterbox::Viewport& vp) {
  Camera* cam = Camera::main();
  if (!cam || cam->orthographicSize <= 0) return;
  const Vector3 c = cam->transform()->position();
  const float unit = vp.scale * letterbox_.logicalHeight() / (2.0f * cam->orthographicSize);
  const float midX = vp.x + vp.w * 0.5f, midY = vp.y + vp.h * 0.5f;
  auto toScreen = [&](Vector3 w) { return SDL_FPoint{midX + (w.x - c.x) * unit, midY - (w.y - c.y) * unit}; };

  for (const SpriteItem& s : sprites_) {
    const SpriteRenderer& sr = *s.renderer;
    const Sprite& sp = *sr.sprite;
    if (sp.pixelsPerUnit <= 0 || !sp.texture) continue;
    const Transform* t = sr.transform();
    const Vector3 o = t->TransformPoint({0, 0, 0});
    const Vector3 ax = t->TransformPoint({1, 0, 0}) - o;
    const Vector3 ay = t->TransformPoint({0, 1, 0}) - o;
    const Vector2 size = sp.size();
    const float x0 = -sp.pivot.x * size.x, x1 = x0 + size.x;
    const float y0 = -sp.pivot.y * size.y, y1 = y0 + size.y;
    auto corner = [&](float lx, float ly) { return toScreen(o + ax * lx + ay * ly); };
    DrawItem item;
    item.texture = sp.texture;
    item.version = sp.texture->version;
    item.quad[0] = corner(x0, y1);
    item.quad[1] = corner(x1, y1);
    item.quad[2] = corner(x1, y0);
    item.quad[3] = corner(x0, y0);
    item.color = ToSdl(sr.color);
    item.flipX = sr.flipX;
    item.flipY = sr.flipY;
    Add(std::move(item));
    ++stats_.sprites;
  }
}

void SceneRenderer::ListGraphic(const ui::Graphic& g, const Letterbox::Viewport& vp) {
  if (g.color.a <= 0) return;
  const float s = vp.scale;
  const float H = static_cast<float>(letterbox_.logicalHeight());
  auto toScreen = [&](Vector3 p) { return SDL_FPoint{vp.x + p.x * s, vp.y + (H - p.y) * s}; };

  if (auto* image = dynamic_cast<const ui::Image*>(&g)) {
    float fill = Mathf::Clamp01(image->fillAmount);
    if (fill <= 0) return;
    if (image->sprite && !image->sprite->texture) return;
    const Transform* t = g.transform();
    const Vector3 p = t->position();
    const Vector3 sc = t->lossyScale();
    const Quaternion q = t->rotation();
    const float w = g.size.x * sc.x, h = g.size.y * sc.y;
    // Filled from the left, as a bar fills.
    const float x0 = -w * 0.5f, x1 = x0 + w * fill, y0 = -h * 0.5f, y1 = h * 0.5f;
    auto corner = [&](float lx, float ly) { return toScreen(p + q * Vector3{lx, ly, 0}); };
    DrawItem item;
    if (image->sprite) {
      item.texture = image->sprite->texture;
      item.version = item.texture->version;
    }
    item.quad[0] = corner(x0, y1);
    item.quad[1] = corner(x1, y1);
    item.quad[2] = corner(x1, y0);
    item.quad[3] = corner(x0, y0);
    item.color = ToSdl(g.color);
    item.fill = fill;
    Add(std::move(item));
    ++stats_.images;
    return;
  }

  if (auto* text = dynamic_cast<const ui::Text*>(&g)) {
    const Rect r = g.rect();
    const Vector3 sc = g.transform()->lossyScale();
    // Drawn at the unscaled size and stretched, so that a text being punched or scaled keeps
    // its one rasterization.
    const int px = static_cast<int>(std::lround(text->fontSize * s));
    const int wrap = std::max(1, static_cast<int>(std::lround(g.size.x * s)));
    const int a = static_cast<int>(text->alignment);
    const int col = a % 3, row = a / 3;  // left, centre, right; upper, middle, lower
    const auto align = col == 0 ? TextCache::Align::Left : col == 1 ? TextCache::Align::Center : TextCache::Align::Right;
    const TextCache::Entry* e = texts_.Get(text->text, px, wrap, align, text->font);
    if (!e) return;
    const SDL_FPoint topLeft = toScreen({r.x, r.y + r.height, 0});
    const float rw = r.width * s, rh = r.height * s;
    SDL_FRect dst{topLeft.x, topLeft.y, e->width * std::fabs(sc.x), e->height * std::fabs(sc.y)};
    dst.x += col == 0 ? 0 : col == 1 ? (rw - dst.w) * 0.5f : rw - dst.w;
    dst.y += row == 0 ? 0 : row == 1 ? (rh - dst.h) * 0.5f : rh - dst.h;
    dst.x = std::round(dst.x);  // whole pixels keep glyphs sharp
    dst.y = std::round(dst.y);
    DrawItem item;
    item.text = e;
    item.quad[0] = {dst.x, dst.y};
    item.quad[1] = {dst.x + dst.w, dst.y};
    item.quad[2] = {dst.x + dst.w, dst.y + dst.h};
    item.quad[3] = {dst.x, dst.y + dst.h};
    item.color = ToSdl(g.color);
    Add(std::move(item));
    ++stats_.texts;
  }
}

}  // namespace engine::sdl
