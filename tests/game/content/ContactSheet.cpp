/*
 * Collects sprites on a cairo surface and saves it as a PNG. The constructor paints the
 * background, later calls paint over what is there, so call order decides what covers what, and
 * the destructor releases the context and surface.
 */
#include "tests/game/content/ContactSheet.h"

#include <cstdint>

namespace testing_support {

ContactSheet::ContactSheet(int width, int height, engine::Color bg) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cr_ = cairo_create(surface_);
  cairo_set_source_rgba(cr_, bg.r, bg.g, bg.b, bg.a);
  cairo_paint(cr_);
}

ContactSheet::~ContactSheet() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void ContactSheet::Band(int y, int h, engine::Color c) {
  cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
  cairo_rectangle(cr_, 0, y, cairo_image_surface_get_width(surface_), h);
  cairo_fill(cr_);
}

void ContactSheet::Draw(const engine::Sprite& sprite, double x, double y, double scale) {
  const engine::Texture& t = *sprite.texture;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, t.width, t.height);
  // Cairo needs a flush before its pixels are written directly and a dirty mark afterwards.
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int j = 0; j < t.height; ++j) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<size_t>(j) * stride);
    for (int i = 0; i < t.width; ++i) {
      const std::uint8_t* p = &t.pixels[(static_cast<size_t>(j) * t.width + i) * 4];
      const unsigned a = p[3];
      // Cairo's ARGB32 holds colour multiplied by alpha: 200 at alpha 128 becomes 100.
      row[i] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_save(cr_);
  cairo_translate(cr_, x, y);
  cairo_scale(cr_, scale, scale);
  // The pivot counts up from the bottom but rows run down: with pivot.y 0.25 and height 20 the top
  // edge lies 15 pixels above y.
  cairo_set_source_surface(cr_, img, -sprite.pivot.x * t.width, -(1 - sprite.pivot.y) * t.height);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(img);
}

bool ContactSheet::Write(const std::filesystem::path& file) {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, file.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace testing_support
