#pragma once
#include <cstdint>
#include <vector>

namespace engine::sdl::raster {

// The drawing loops of the scene renderer's own software path: they write straight into the
// pixels of a 32-bit target (4 bytes a pixel, alpha in the top byte), in the picture's own
// channel order, and draw what SDL's software renderer drew for the same calls (its rounding of
// rectangles and triangle corners, its nearest texel for triangles) in a fraction of its time.

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Target {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
  std::uint32_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; }
};

// A texture kept for drawing: straight (not premultiplied) alpha, in the target's channel
// order, and for each row the part that shows at all and the run within it that hides what is
// behind, worked out once when the image is made so that drawing copies instead of blending.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  struct Row {
    int lo = 0, hi = 0;            // pixels with alpha: [lo, hi)
    int solidLo = 0, solidHi = 0;  // the longest run of full alpha inside it
  };
  std::vector<Row> rows;
  bool opaque = false;  // every pixel has full alpha
  // The pixels premultiplied by their alpha, made the first time the image is stretched.
  mutable std::vector<std::uint32_t> premultiplied;

  // Fills pixels from RGBA bytes, rows from the top; bgra: the target keeps blue in the low byte.
  void Set(const std::uint8_t* rgba, int w, int h, bool bgra);
  long bytes() const { return static_cast<long>(pixels.size()) * 4; }
};

// An alpha mask (a rasterized text), tinted as it is drawn.
struct Mask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> alpha;
};

// A colour as four bytes in the target's channel order, alpha on top.
using Pixel = std::uint32_t;
Pixel Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool bgra);

// Both rectangles clipped to each other (empty: w or h 0).
Rect Clip(const Rect& a, const Rect& b);

// A rectangle of one colour; written as it is when opaque, else blended.
void Fill(const Target& t, const Rect& clip, Rect r, Pixel color);

// The left srcW x image.height part of an image at (x, y), one texel a pixel, multiplied by tint
// (in the target's order; white: none), blended over what is there (or copied, where the
// image and tint are opaque).
void Copy(const Target& t, const Rect& clip, int x, int y, const Image& image, int srcW, Pixel tint);

// The left srcW x image.height part of an image stretched over dst, mirrored as asked, sampled
// between texels (bilinear, on premultiplied colour), tinted and blended.
void Stretch(const Target& t, const Rect& clip, const Rect& dst, const Image& image, int srcW, bool flipX,
             bool flipY, Pixel tint);

// A mask at (x, y) in one colour, or stretched over dst.
void CopyMask(const Target& t, const Rect& clip, int x, int y, const Mask& mask, Pixel color);
void StretchMask(const Target& t, const Rect& clip, const Rect& dst, const Mask& mask, Pixel color);

// A triangle with corners in whole pixels, either of one colour (image null) or textured with
// the texel nearest to each pixel's centre (uv: texel positions of the corners), modulated by
// color; blend false writes the texels as they are (an opaque texture in an opaque colour).
struct Corner {
  int x, y;    // pixels
  int u, v;    // texels
};
void Triangle(const Target& t, const Rect& clip, Corner c0, Corner c1, Corner c2, const Image* image, Pixel color,
              bool blend);

}  // namespace engine::sdl::raster
