#include "platform/engine/sdl/SceneRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SortingLayer.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace engine::sdl {
namespace {

SDL_Color ToSdl(Color c) {
  auto ch = [](float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, int logicalWidth, int logicalHeight)
    : renderer_(renderer), letterbox_(logicalWidth, logicalHeight), textures_(renderer),
      texts_(renderer, fonts_) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

void SceneRenderer::DrawQuad(const std::shared_ptr<Texture>& texture, const SDL_FPoint (&p)[4], SDL_Color c,
                             bool flipX, bool flipY, float fill) {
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
      return;
    }
    bool opaque = false;
    SDL_Texture* tex = nullptr;
    SDL_Rect src{0, 0, 0, 0};
    if (software_) {
      // Whole pixels, and a copy already at that size, facing and tint: the software renderer's
      // plain copy is many times faster than its scaled, mirrored or tinted one. The size is
      // rounded on its own so that a moving sprite keeps one size (and one copy).
      const int x0 = static_cast<int>(std::lround(left)), y0 = static_cast<int>(std::lround(top));
      const int w = static_cast<int>(std::lround(right - left)), h = static_cast<int>(std::lround(bottom - top));
      if (w <= 0 || h <= 0) return;
      const int full = std::max(w, static_cast<int>(std::lround(fullW)));
      TextureCache::Variant v{flipX, flipY, full, h,
                              static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
                                  static_cast<std::uint32_t>(c.b) << 8 | c.a};
      bool applied = false;
      tex = textures_.Get(texture, &opaque, v, &applied);
      if (!tex) return;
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
      return;
    }
    tex = textures_.Get(texture, &opaque);
    if (!tex) return;
    SDL_QueryTexture(tex, nullptr, nullptr, &src.w, &src.h);
    src.w = std::max(1, static_cast<int>(std::lround(src.w * fill)));
    const SDL_FRect dst{left, top, right - left, bottom - top};
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_SetTextureBlendMode(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr,
                      static_cast<SDL_RendererFlip>((flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0)));
    return;
  }
  // Turned: two triangles.
  bool opaque = false;
  SDL_Texture* tex = texture ? textures_.Get(texture, &opaque) : nullptr;
  if (texture && !tex) return;
  if (tex) SDL_SetTextureBlendMode(tex, opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  float u0 = 0, u1 = fill, v0 = 0, v1 = 1;  // the filled part, from the left
  if (flipX) u0 = 1, u1 = 1 - fill;
  if (flipY) std::swap(v0, v1);
  SDL_Vertex v[4] = {{p[0], c, {u0, v0}}, {p[1], c, {u1, v0}}, {p[2], c, {u1, v1}}, {p[3], c, {u0, v1}}};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, tex, v, 4, kIndices, 6);
}

void SceneRenderer::Render() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Letterbox::Viewport vp = letterbox_.Fit(w, h);
  if (vp.w != w || vp.h != h) {  // the bars
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  Render(vp);
}

void SceneRenderer::Collect() {
  sprites_.clear();
  graphics_.clear();
  int index = 0;
  Engine::Current().ForEachObject([&](const GameObject& go) {
    if (!go.activeInHierarchy()) return;
    for (const auto& c : go.components()) {
      if (c->IsDestroyed()) continue;
      if (auto* sr = dynamic_cast<const SpriteRenderer*>(c.get())) {
        if (sr->enabled() && sr->sprite && sr->sprite->texture && sr->color.a > 0)
          sprites_.push_back({SortingLayer::GetLayerValueFromName(sr->sortingLayerName), sr->sortingOrder,
                              go.transform()->position().z, index++, sr});
      } else if (auto* g = dynamic_cast<const ui::Graphic*>(c.get())) {
        if (g->enabled()) graphics_.push_back(g);
      }
    }
  });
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

void SceneRenderer::Render(const Letterbox::Viewport& vp) {
  stats_ = {};
  if (vp.w <= 0 || vp.h <= 0) return;
  SDL_Rect clip{vp.x, vp.y, vp.w, vp.h};
  SDL_RenderSetClipRect(renderer_, &clip);
  Collect();
  Camera* cam = Camera::main();
  SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color::black());
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(renderer_, &clip);
  if (cam) DrawSprites(vp);
  DrawCanvas(vp);
  SDL_RenderSetClipRect(renderer_, nullptr);
  texts_.EndFrame();
  textures_.EndFrame();
}

void SceneRenderer::DrawSprites(const Letterbox::Viewport& vp) {
  Camera* cam = Camera::main();
  if (!cam || cam->orthographicSize <= 0) return;
  const Vector3 c = cam->transform()->position();
  const float unit = vp.scale * letterbox_.logicalHeight() / (2.0f * cam->orthographicSize);
  const float midX = vp.x + vp.w * 0.5f, midY = vp.y + vp.h * 0.5f;
  auto toScreen = [&](Vector3 w) { return SDL_FPoint{midX + (w.x - c.x) * unit, midY - (w.y - c.y) * unit}; };

  for (const SpriteItem& item : sprites_) {
    const SpriteRenderer& sr = *item.renderer;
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
    const SDL_FPoint quad[4] = {corner(x0, y1), corner(x1, y1), corner(x1, y0), corner(x0, y0)};
    DrawQuad(sp.texture, quad, ToSdl(sr.color), sr.flipX, sr.flipY, 1);
    ++stats_.sprites;
  }
}

void SceneRenderer::DrawCanvas(const Letterbox::Viewport& vp) {
  for (const ui::Graphic* g : graphics_) DrawGraphic(*g, vp);
}

void SceneRenderer::DrawGraphic(const ui::Graphic& g, const Letterbox::Viewport& vp) {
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
    const SDL_FPoint quad[4] = {corner(x0, y1), corner(x1, y1), corner(x1, y0), corner(x0, y0)};
    DrawQuad(image->sprite ? image->sprite->texture : nullptr, quad, ToSdl(g.color), false, false, fill);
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
    const SDL_Color c = ToSdl(g.color);
    SDL_SetTextureColorMod(e->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(e->texture, c.a);
    SDL_RenderCopyF(renderer_, e->texture, nullptr, &dst);
    ++stats_.texts;
  }
}

}  // namespace engine::sdl
