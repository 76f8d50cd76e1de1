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

// A quad given by its four corners in output pixels (top-left, top-right, bottom-right,
// bottom-left), with texture coordinates u0..u1, v0..v1 (v0 at the top).
void DrawQuad(SDL_Renderer* r, SDL_Texture* tex, const SDL_FPoint (&p)[4], SDL_Color c, float u0, float u1,
              float v0, float v1) {
  SDL_Vertex v[4] = {
      {p[0], c, {u0, v0}}, {p[1], c, {u1, v0}}, {p[2], c, {u1, v1}}, {p[3], c, {u0, v1}}};
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, tex, v, 4, kIndices, 6);
}

}  // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, int logicalWidth, int logicalHeight)
    : renderer_(renderer), letterbox_(logicalWidth, logicalHeight), textures_(renderer),
      texts_(renderer, fonts_) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::Render() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Render(letterbox_.Fit(w, h));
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
  if (++frames_ % 60 == 0) textures_.Prune();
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
    SDL_Texture* tex = textures_.Get(sp.texture);
    if (!tex || sp.pixelsPerUnit <= 0) continue;
    const Transform* t = sr.transform();
    const Vector3 o = t->TransformPoint({0, 0, 0});
    const Vector3 ax = t->TransformPoint({1, 0, 0}) - o;
    const Vector3 ay = t->TransformPoint({0, 1, 0}) - o;
    const Vector2 size = sp.size();
    const float x0 = -sp.pivot.x * size.x, x1 = x0 + size.x;
    const float y0 = -sp.pivot.y * size.y, y1 = y0 + size.y;
    auto corner = [&](float lx, float ly) { return toScreen(o + ax * lx + ay * ly); };
    const SDL_FPoint quad[4] = {corner(x0, y1), corner(x1, y1), corner(x1, y0), corner(x0, y0)};
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (sr.flipX) std::swap(u0, u1);
    if (sr.flipY) std::swap(v0, v1);
    DrawQuad(renderer_, tex, quad, ToSdl(sr.color), u0, u1, v0, v1);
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
    SDL_Texture* tex = image->sprite ? textures_.Get(image->sprite->texture) : nullptr;
    if (image->sprite && !tex) return;
    const Transform* t = g.transform();
    const Vector3 p = t->position();
    const Vector3 sc = t->lossyScale();
    const Quaternion q = t->rotation();
    const float w = g.size.x * sc.x, h = g.size.y * sc.y;
    // Filled from the left, as a bar fills.
    const float x0 = -w * 0.5f, x1 = x0 + w * fill, y0 = -h * 0.5f, y1 = h * 0.5f;
    auto corner = [&](float lx, float ly) { return toScreen(p + q * Vector3{lx, ly, 0}); };
    const SDL_FPoint quad[4] = {corner(x0, y1), corner(x1, y1), corner(x1, y0), corner(x0, y0)};
    DrawQuad(renderer_, tex, quad, ToSdl(g.color), 0, fill, 0, 1);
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
    const TextCache::Entry* e = texts_.Get(text->text, px, wrap, align);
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
