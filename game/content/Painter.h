#pragma once
#include <cairo.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "game/content/ContentNames.h"
#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"

namespace content {

// A cairo canvas in world units (y up) around a pivot at the world origin; what is drawn on it
// becomes an engine texture or sprite.
class Painter {
 public:
  using Color = engine::Color;
  using V2 = engine::Vector2;

  // The canvas covers [x0, x1] × [y0, y1] world units; the sprite's pivot is the point (0, 0).
  Painter(float x0, float y0, float x1, float y1, float pixelsPerUnit = kPixelsPerUnit);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  cairo_t* cr() const { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Path building.
  void MoveTo(float x, float y) { cairo_move_to(cr_, x, y); }
  void LineTo(float x, float y) { cairo_line_to(cr_, x, y); }
  void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3) {
    cairo_curve_to(cr_, x1, y1, x2, y2, x3, y3);
  }
  void Close() { cairo_close_path(cr_); }
  void NewPath() { cairo_new_path(cr_); }
  void Circle(float x, float y, float r);
  void Ellipse(float x, float y, float rx, float ry);
  void RoundRect(float x, float y, float w, float h, float r);
  void Polygon(std::initializer_list<V2> points);
  // Arc in degrees, counter-clockwise from a0 to a1.
  void Arc(float x, float y, float r, float a0, float a1);
  // A star with n points.
  void Star(float x, float y, float outer, float inner, int points, float rotationDeg = 90);

  // Painting; the plain forms consume the path, the Keep forms leave it for another paint.
  void Fill(Color c) { Source(c); cairo_fill(cr_); }
  void FillKeep(Color c) { Source(c); cairo_fill_preserve(cr_); }
  void Stroke(Color c, float width);
  void StrokeKeep(Color c, float width);
  void FillLinear(float x0, float y0, float x1, float y1, Color c0, Color c1, bool keep = false);
  void FillRadial(float cx, float cy, float r0, float r1, Color c0, Color c1, bool keep = false);
  // The usual cartoon shape: a fill with an outline around it.
  void FillOutlined(Color fill, Color outline, float width) {
    FillKeep(fill);
    Stroke(outline, width);
  }
  // Restricts drawing to the current path until Restore.
  void ClipKeep() { cairo_clip_preserve(cr_); }
  void Clip() { cairo_clip(cr_); }

  void Save() { cairo_save(cr_); }
  void Restore() { cairo_restore(cr_); }
  void Translate(float x, float y) { cairo_translate(cr_, x, y); }
  void Scale(float sx, float sy) { cairo_scale(cr_, sx, sy); }
  void RotateDeg(float deg) { cairo_rotate(cr_, deg * engine::Mathf::Deg2Rad); }

  // RGBA8, rows from the top, not premultiplied; mirror flips it left to right.
  std::shared_ptr<engine::Texture> Texture(bool mirror = false) const;
  std::shared_ptr<engine::Sprite> Sprite(std::string name, bool mirror = false) const;
  float pixelsPerUnit() const { return ppu_; }

 private:
  void Source(Color c) { cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a); }

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  int width_ = 0, height_ = 0;
  float ppu_;
  V2 pivot_;  // fraction of the size from the bottom-left
};

}  // namespace content
