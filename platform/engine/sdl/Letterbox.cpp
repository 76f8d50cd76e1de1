/*
 * Fits the logical screen into an output and maps window points back through the rectangle Fit
 * returns, whose zero size for any non-positive input becomes no result.
 */
#include "platform/engine/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

Letterbox::Viewport Letterbox::Fit(int outputW, int outputH) const {
  Viewport v;
  if (outputW <= 0 || outputH <= 0 || logicalW_ <= 0 || logicalH_ <= 0) return v;
  // The smaller ratio fits both sides: 100x200 in 400x400 takes min(4, 2) = 2, giving 200x400 at x
  // = 100.
  float s = std::min(static_cast<float>(outputW) / logicalW_, static_cast<float>(outputH) / logicalH_);
  v.w = std::max(1, static_cast<int>(std::lround(logicalW_ * s)));
  v.h = std::max(1, static_cast<int>(std::lround(logicalH_ * s)));
  v.x = (outputW - v.w) / 2;
  v.y = (outputH - v.h) / 2;
  v.scale = s;
  return v;
}

std::optional<Vector2> Letterbox::WindowToLogical(Vector2 window, int windowW, int windowH, int outputW,
                                                  int outputH, bool clampToScreen) const {
  if (windowW <= 0 || windowH <= 0) return std::nullopt;
  Viewport v = Fit(outputW, outputH);
  if (v.w <= 0 || v.h <= 0) return std::nullopt;
  // Window coordinates to output pixels, then into the viewport.
  float px = window.x * static_cast<float>(outputW) / windowW;
  float py = window.y * static_cast<float>(outputH) / windowH;
  // Dividing by the rounded viewport size, not by scale, makes its far edges match the logical
  // size.
  float lx = (px - v.x) * logicalW_ / static_cast<float>(v.w);
  float ly = (py - v.y) * logicalH_ / static_cast<float>(v.h);
  if (lx < 0 || ly < 0 || lx >= logicalW_ || ly >= logicalH_) {
    if (!clampToScreen) return std::nullopt;
    // The upper bound is the float just below the size, keeping the result inside the half-open
    // range.
    lx = std::clamp(lx, 0.0f, std::nextafter(static_cast<float>(logicalW_), 0.0f));
    ly = std::clamp(ly, 0.0f, std::nextafter(static_cast<float>(logicalH_), 0.0f));
  }
  return Vector2{lx, logicalH_ - ly};
}

}  // namespace engine::sdl
