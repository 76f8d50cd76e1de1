#pragma once
#include <optional>

#include "platform/engine/Math.h"

namespace engine::sdl {

// Where the portrait logical screen sits in a window of any shape: the largest centred rectangle
// of the logical aspect, bars beside or above it. Drawing and pointer input both go through it,
// so what the player touches is what they see.
class Letterbox {
 public:
  struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;  // output pixels, origin top-left
    float scale = 1;                 // output pixels per logical pixel
  };

  Letterbox(int logicalWidth, int logicalHeight) : logicalW_(logicalWidth), logicalH_(logicalHeight) {}

  int logicalWidth() const { return logicalW_; }
  int logicalHeight() const { return logicalH_; }

  // The viewport in an output of that many pixels.
  Viewport Fit(int outputWidth, int outputHeight) const;

  // A window position (window coordinates, top-left origin, as pointer events give them) to
  // logical coordinates with the origin at the bottom-left, as the engine reads them. The window
  // is windowW x windowH in window coordinates and outputW x outputH in pixels (high DPI: more
  // pixels than coordinates). Nothing when the point lies on a bar or the window is empty;
  // with clampToScreen a point on a bar gives the nearest point of the screen instead.
  std::optional<Vector2> WindowToLogical(Vector2 window, int windowW, int windowH, int outputW,
                                         int outputH, bool clampToScreen = false) const;

 private:
  int logicalW_;
  int logicalH_;
};

}  // namespace engine::sdl
