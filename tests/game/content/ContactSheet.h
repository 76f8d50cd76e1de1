#pragma once
// Lays sprites out on a sheet over a background colour and writes it as a PNG for a human to
// look at.
#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"

namespace testing_support {

class ContactSheet {
 public:
  ContactSheet(int width, int height, engine::Color background);
  ~ContactSheet();
  ContactSheet(const ContactSheet&) = delete;
  ContactSheet& operator=(const ContactSheet&) = delete;

  // Fills a band of the sheet (a row of one theme, say) with a colour.
  void Band(int y, int h, engine::Color c);
  // Draws the sprite with its pivot at (x, y), sheet pixels from the top-left, scaled.
  void Draw(const engine::Sprite& sprite, double x, double y, double scale = 1.0);
  bool Write(const std::filesystem::path& file);

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace testing_support
