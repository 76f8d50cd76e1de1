/*
 * Wraps a cairo image surface so that shapes given in world units end up as engine textures and
 * sprites. The constructor sets up the transform, the shape methods add to cairo's current path,
 * and the paint methods turn that path into pixels. Path, source colour, transform and clip live
 * in the shared cairo context, so a call affects those after it until a paint consumes the path or
 * the state is restored. Texture copies the pixels out in the engine's layout, and Sprite adds
 * name, scale and pivot to that copy.
 */
#include "game/content/Painter.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace content {

Painter::Painter(float x0, float y0, float x1, float y1, float pixelsPerUnit) : ppu_(pixelsPerUnit) {
  // Partial pixels round up, and the minimum of 1 keeps the pivot division below from dividing by
  // zero.
  width_ = std::max(1, static_cast<int>(std::ceil((x1 - x0) * ppu_)));
  height_ = std::max(1, static_cast<int>(std::ceil((y1 - y0) * ppu_)));
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  cr_ = cairo_create(surface_);
  // World units with y up, the pivot at the origin.
  cairo_translate(cr_, -x0 * ppu_, y1 * ppu_);
  // Negative y turns cairo's downward axis up. With x0 = -1, y1 = 2 and 100 pixels per unit, the
  // origin lands on pixel (100, 200) and the point (0, 1) on (100, 100).
  cairo_scale(cr_, ppu_, -ppu_);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  pivot_ = {(-x0 * ppu_) / width_, (-y0 * ppu_) / height_};
}

Painter::~Painter() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Painter::Circle(float x, float y, float r) {
  // Without a new sub-path, cairo_arc would draw a line from the current point to the start of the
  // circle.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x, y, r, 0, 2 * M_PI);
  cairo_close_path(cr_);
}

void Painter::Ellipse(float x, float y, float rx, float ry) {
  // A zero scale would make the matrix singular and put the cairo context into a lasting error
  // state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr_);
  cairo_translate(cr_, x, y);
  cairo_scale(cr_, rx, ry);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  // Restoring leaves the path intact but drops the stretch, so a later stroke has an even width
  // all round.
  cairo_restore(cr_);
}

void Painter::RoundRect(float x, float y, float w, float h, float r) {
  // Corners can't exceed half the shorter side: w = 4, h = 2, r = 3 gives r = 1. The arcs run
  // counter-clockwise from the lower right, and cairo joins them with the straight edges.
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr_, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr_, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr_, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr_);
}

void Painter::Polygon(std::initializer_list<V2> points) {
  bool first = true;
  for (const V2& p : points) {
    if (first) cairo_move_to(cr_, p.x, p.y);
    else cairo_line_to(cr_, p.x, p.y);
    first = false;
  }
  cairo_close_path(cr_);
}

void Painter::Arc(float x, float y, float r, float a0, float a1) {
  // Starts no sub-path, so an existing current point is joined to the arc's start by a line.
  cairo_arc(cr_, x, y, r, a0 * engine::Mathf::Deg2Rad, a1 * engine::Mathf::Deg2Rad);
}

void Painter::Star(float x, float y, float outer, float inner, int points, float rotationDeg) {
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate every 180 / points degrees: five points from 90 give a tip at 90,
    // a notch at 126, a tip at 162.
    const float a = (rotationDeg + 180.0f * i / points) * engine::Mathf::Deg2Rad;
    const float r = (i % 2 == 0) ? outer : inner;
    if (i == 0) cairo_move_to(cr_, x + r * std::cos(a), y + r * std::sin(a));
    else cairo_line_to(cr_, x + r * std::cos(a), y + r * std::sin(a));
  }
  cairo_close_path(cr_);
}

void Painter::Stroke(Color c, float width) {
  Source(c);
  // The width is in the units of the transform in force when stroking, so Scale affects it too.
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void Painter::StrokeKeep(Color c, float width) {
  Source(c);
  cairo_set_line_width(cr_, width);
  cairo_stroke_preserve(cr_);
}

void Painter::FillLinear(float x0, float y0, float x1, float y1, Color c0, Color c1, bool keep) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, c0.a);
  cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, c1.a);
  cairo_set_source(cr_, p);
  keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
  // The context holds its own reference to the pattern, so this releases just the local one.
  cairo_pattern_destroy(p);
}

void Painter::FillRadial(float cx, float cy, float r0, float r1, Color c0, Color c1, bool keep) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r0, cx, cy, r1);
  cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, c0.a);
  cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, c1.a);
  cairo_set_source(cr_, p);
  keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
  cairo_pattern_destroy(p);
}

std::shared_ptr<engine::Texture> Painter::Texture(bool mirror) const {
  // Cairo must finish pending drawing before its pixels are read directly.
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  auto tex = std::make_shared<engine::Texture>();
  tex->width = width_;
  tex->height = height_;
  tex->version = 1;
  tex->pixels.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  std::uint8_t* out = tex->pixels.data();
  for (int y = 0; y < height_; ++y) {
    // The stride is in bytes and may exceed four times the width, so rows are found through it.
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const std::uint32_t p = row[x];
      const unsigned a = p >> 24;
      // Skipping clear pixels avoids dividing by zero; they stay zero from the assign.
      if (a == 0) continue;
      std::uint8_t* o = out + (static_cast<size_t>(y) * width_ + (mirror ? width_ - 1 - x : x)) * 4;
      // Cairo keeps colours multiplied by alpha; the engine's textures are straight.
      o[0] = static_cast<std::uint8_t>((((p >> 16) & 255) * 255 + a / 2) / a);
      // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
      o[1] = static_cast<std::uint8_t>((((p >> 8) & 255) * 255 + a / 2) / a);
      o[2] = static_cast<std::uint8_t>(((p & 255) * 255 + a / 2) / a);
      o[3] = static_cast<std::uint8_t>(a);
    }
  }
  // Transparent pixels next to the shape take its colour, so that filtering when the sprite is
  // scaled blends towards the edge colour rather than towards black.
  const int w = width_, h = height_;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* o = out + (static_cast<size_t>(y) * w + x) * 4;
      // Alpha stays 0 on pixels coloured here, so they never serve as a source themselves and the
      // border is one pixel wide, whatever the scan order.
      if (o[3] != 0) continue;
      const int nx[4] = {x - 1, x + 1, x, x};
      const int ny[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k) {
        if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
        const std::uint8_t* n = out + (static_cast<size_t>(ny[k]) * w + nx[k]) * 4;
        if (n[3] == 0) continue;
        o[0] = n[0];
        o[1] = n[1];
        o[2] = n[2];
        break;
      }
    }
  }
  return tex;
}

std::shared_ptr<engine::Sprite> Painter::Sprite(std::string name, bool mirror) const {
  auto s = std::make_shared<engine::Sprite>();
  s->name = std::move(name);
  s->texture = Texture(mirror);
  s->pixelsPerUnit = ppu_;
  // Mirroring moves the pivot with the picture: 0.3 from the left becomes 0.7.
  s->pivot = mirror ? engine::Vector2(1 - pivot_.x, pivot_.y) : pivot_;
  return s;
}

}  // namespace content
