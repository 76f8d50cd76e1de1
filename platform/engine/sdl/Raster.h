#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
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
  // From premultiplied pixels already in the target's order.
  void SetPremultiplied(const std::uint32_t* pixels, int w, int h);
  long bytes() const { return static_cast<long>(pixels.size()) * 4; }

 private:
  void FindRows();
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

// The whole image resampled to w x h, mirrored and tinted, as Stretch draws it: a variant made
// once and then copied.
void MakeStretched(const Image& image, int w, int h, bool flipX, bool flipY, Pixel tint, Image& out);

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
// A quad as two triangles sharing an edge, 0-1-2 and 0-2-3: each pixel drawn once.
void Quad(const Target& t, const Rect& clip, const Corner (&corners)[4], const Image* image, Pixel color,
          bool blend = true);

// Makes image.premultiplied, which Stretch reads (before threads share the image).
void Premultiply(const Image& image);

// Threads that share out numbered jobs with the thread that asks for them.
class Workers {
 public:
  explicit Workers(int threads);
  ~Workers();
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  int threads() const { return static_cast<int>(threads_.size()) + 1; }
  // Runs job(0) .. job(n - 1), each once, on the workers and the calling thread; returns when
  // all are done.
  template <class F> void Run(int n, F& job) {
    Run(n, [](void* f, int i) { (*static_cast<F*>(f))(i); }, &job);
  }
  void Run(int n, void (*job)(void*, int), void* context);

 private:
  void Work();
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  void (*job_)(void*, int) = nullptr;
  void* context_ = nullptr;
  int jobs_ = 0, next_ = 0, finished_ = 0;
  std::uint64_t round_ = 0;
  bool quit_ = false;
};

// A frame's drawing written down, then drawn into a target in order: split into bands of rows
// drawn at once by workers, each pixel gets the same operations in the same order as drawn
// by one thread. Images and masks must live, unchanged, until Run returns.
class DrawList {
 public:
  void Clear() { ops_.clear(); }
  bool empty() const { return ops_.empty(); }
  void Fill(const Rect& clip, const Rect& r, Pixel color);
  void Copy(const Rect& clip, int x, int y, const Image& image, int srcW, Pixel tint);
  void Stretch(const Rect& clip, const Rect& dst, const Image& image, int srcW, bool flipX, bool flipY, Pixel tint);
  void CopyMask(const Rect& clip, int x, int y, const Mask& mask, Pixel color);
  void StretchMask(const Rect& clip, const Rect& dst, const Mask& mask, Pixel color);
  // Two triangles sharing an edge (a quad 0-1-2, 0-2-3).
  void Quad(const Rect& clip, const Corner (&corners)[4], const Image* image, Pixel color, bool blend);
  // workers may be null: one thread draws it all.
  void Run(const Target& t, Workers* workers);

 private:
  enum class Kind { Fill, Copy, Stretch, CopyMask, StretchMask, Quad };
  struct Op {
    Kind kind;
    Rect clip, dst;
    const Image* image;
    const Mask* mask;
    int srcW;
    bool flipX, flipY, blend;
    Pixel color;
    Corner corners[4];
  };
  void Draw(const Target& t, const Rect& band, const Op& op) const;
  std::vector<Op> ops_;
};

}  // namespace engine::sdl::raster
