#include "platform/engine/sdl/Raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::sdl::raster {
namespace {

// x / 255, rounded, for x up to 255 * 255 + 255.
inline std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline std::uint32_t Channel(Pixel p, int i) { return (p >> (8 * i)) & 255; }

// Straight colour s (its alpha ignored) at coverage a over d.
inline Pixel Blend(Pixel d, Pixel s, std::uint32_t a) {
  const std::uint32_t inv = 255 - a;
  Pixel out = 0;
  for (int i = 0; i < 3; ++i) out |= Div255(Channel(s, i) * a + Channel(d, i) * inv) << (8 * i);
  return out | (a + Div255(Channel(d, 3) * inv)) << 24;
}

inline Pixel Tinted(Pixel s, Pixel tint) {
  Pixel out = 0;
  for (int i = 0; i < 4; ++i) out |= Div255(Channel(s, i) * Channel(tint, i)) << (8 * i);
  return out;
}

#if defined(__SSE2__)
inline __m128i Div255x8(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16 bits a channel, blended: src's alpha lane is its coverage.
inline __m128i Blend2(__m128i s, __m128i d, __m128i tint, bool tinted) {
  if (tinted) s = Div255x8(_mm_mullo_epi16(s, tint));
  __m128i a = _mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3));
  a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
  // The alpha lane becomes 255, so that it comes out as a + d.a * (255 - a) / 255.
  const __m128i alphaLane = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  s = _mm_or_si128(_mm_and_si128(s, colourLanes), alphaLane);
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return Div255x8(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, inv)));
}
#endif

// n straight-alpha pixels of src, tinted, over dst.
void BlendRun(std::uint32_t* dst, const std::uint32_t* src, int n, Pixel tint) {
  const bool tinted = tint != 0xFFFFFFFFu;
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i t = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // Four fully transparent texels leave the pixels as they are.
    const __m128i alpha = _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = Blend2(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), t, tinted);
    const __m128i hi = Blend2(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), t, tinted);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const Pixel s = tinted ? Tinted(src[i], tint) : src[i];
    const std::uint32_t a = s >> 24;
    if (a == 255) dst[i] = s;
    else if (a) dst[i] = Blend(dst[i], s, a);
  }
}

// n pixels of one straight colour at coverage a.
void FillRun(std::uint32_t* dst, int n, Pixel color, std::uint32_t a) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i s = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), zero);
  for (; i + 4 <= n; i += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = Blend2(s, _mm_unpacklo_epi8(d, zero), s, false);
    const __m128i hi = Blend2(s, _mm_unpackhi_epi8(d, zero), s, false);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) dst[i] = Blend(dst[i], color, a);
}

// Where a stretched span samples: for each output pixel the two texels around it and the
// weight (0..256) of the second.
struct Taps {
  std::vector<int> first, second, weight;
  void Make(int out, int in, int from, int to, int offset, bool flip) {
    first.resize(static_cast<size_t>(to - from));
    second.resize(first.size());
    weight.resize(first.size());
    const float f = static_cast<float>(in) / static_cast<float>(out);
    for (int i = from; i < to; ++i) {
      int o = i - offset;
      if (flip) o = out - 1 - o;
      const float s = std::clamp((o + 0.5f) * f - 0.5f, 0.0f, static_cast<float>(in - 1));
      const int s0 = static_cast<int>(s);
      const size_t k = static_cast<size_t>(i - from);
      first[k] = s0;
      second[k] = std::min(s0 + 1, in - 1);
      weight[k] = static_cast<int>((s - static_cast<float>(s0)) * 256.0f + 0.5f);
    }
  }
};

thread_local Taps tapsX, tapsY;

inline Pixel Premultiplied(Pixel s) {
  const std::uint32_t a = s >> 24;
  if (a == 255) return s;
  Pixel out = a << 24;
  for (int i = 0; i < 3; ++i) out |= Div255(Channel(s, i) * a) << (8 * i);
  return out;
}

// a and b mixed, b weighing w out of 256; two channels at a time, each in 16 bits of a word.
inline Pixel Lerp(Pixel a, Pixel b, std::uint32_t w) {
  const std::uint32_t iw = 256 - w;
  const std::uint32_t rb = (((a & 0xFF00FFu) * iw + (b & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t ag = ((((a >> 8) & 0xFF00FFu) * iw + ((b >> 8) & 0xFF00FFu) * w + 0x800080u) >> 8) & 0xFF00FFu;
  return rb | ag << 8;
}

// Premultiplied p (alpha a) over d, two channels at a time.
inline Pixel Over(Pixel d, Pixel p, std::uint32_t a) {
  const std::uint32_t inv = 255 - a;
  std::uint32_t rb = (d & 0xFF00FFu) * inv + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t ag = ((d >> 8) & 0xFF00FFu) * inv + 0x800080u;
  ag = ((ag + ((ag >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  return (rb | ag << 8) + p;
}

}  // namespace

Pixel Pack(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a, bool bgra) {
  return bgra ? (Pixel(a) << 24 | Pixel(r) << 16 | Pixel(g) << 8 | b)
              : (Pixel(a) << 24 | Pixel(b) << 16 | Pixel(g) << 8 | r);
}

void Image::Set(const std::uint8_t* rgba, int w, int h, bool bgra) {
  width = w;
  height = h;
  pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (size_t i = 0; i < pixels.size(); ++i, rgba += 4) pixels[i] = Pack(rgba[0], rgba[1], rgba[2], rgba[3], bgra);
  premultiplied.clear();
  FindRows();
}

void Image::SetPremultiplied(const std::uint32_t* p, int w, int h) {
  width = w;
  height = h;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  premultiplied.assign(p, p + n);
  pixels.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const std::uint32_t a = p[i] >> 24;
    if (a == 255 || a == 0) {
      pixels[i] = a ? p[i] : 0;
      continue;
    }
    Pixel s = a << 24;
    for (int c = 0; c < 3; ++c) s |= std::min<std::uint32_t>(255, (Channel(p[i], c) * 255 + a / 2) / a) << (8 * c);
    pixels[i] = s;
  }
  FindRows();
}

void Image::FindRows() {
  rows.assign(static_cast<size_t>(height), Row{});
  opaque = true;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* px = pixels.data() + static_cast<size_t>(y) * width;
    int lo = -1, hi = 0, runStart = 0, bestLo = 0, bestHi = 0;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = px[x] >> 24;
      if (a != 0) {
        if (lo < 0) lo = x;
        hi = x + 1;
      }
      if (a != 255) {
        opaque = false;
        runStart = x + 1;
      } else if (x + 1 - runStart > bestHi - bestLo) {
        bestLo = runStart;
        bestHi = x + 1;
      }
    }
    Row& r = rows[static_cast<size_t>(y)];
    if (lo >= 0) {
      r.lo = lo;
      r.hi = hi;
      r.solidLo = bestLo;
      r.solidHi = bestHi;
    }
  }
}

Rect Clip(const Rect& a, const Rect& b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

void Fill(const Target& t, const Rect& clip, Rect r, Pixel color) {
  r = Clip(Clip(r, clip), {0, 0, t.width, t.height});
  if (r.w <= 0 || r.h <= 0) return;
  const std::uint32_t a = color >> 24;
  if (a == 0) return;
  for (int y = r.y; y < r.y + r.h; ++y) {
    std::uint32_t* row = t.Row(y) + r.x;
    if (a == 255) std::fill_n(row, r.w, color);
    else FillRun(row, r.w, color, a);
  }
}

void Copy(const Target& t, const Rect& clip, int x, int y, const Image& image, int srcW, Pixel tint) {
  srcW = std::min(srcW, image.width);
  const Rect r = Clip(Clip({x, y, srcW, image.height}, clip), {0, 0, t.width, t.height});
  if (r.w <= 0 || r.h <= 0) return;
  const bool plain = tint == 0xFFFFFFFFu;
  for (int row = r.y; row < r.y + r.h; ++row) {
    const int sy = row - y;
    const Image::Row& span = image.rows[static_cast<size_t>(sy)];
    // Only the part of the row with anything in it, within the clip.
    const int lo = std::max<int>(span.lo + x, r.x), hi = std::min<int>(span.hi + x, r.x + r.w);
    if (lo >= hi) continue;
    const std::uint32_t* src = image.pixels.data() + static_cast<size_t>(sy) * image.width - x;
    std::uint32_t* dst = t.Row(row);
    if (!plain) {
      BlendRun(dst + lo, src + lo, hi - lo, tint);
      continue;
    }
    // The opaque run is copied; what lies either side of it is blended.
    const int solidLo = std::clamp<int>(span.solidLo + x, lo, hi), solidHi = std::clamp<int>(span.solidHi + x, solidLo, hi);
    if (solidLo > lo) BlendRun(dst + lo, src + lo, solidLo - lo, tint);
    if (solidHi > solidLo) std::memcpy(dst + solidLo, src + solidLo, static_cast<size_t>(solidHi - solidLo) * 4);
    if (hi > solidHi) BlendRun(dst + solidHi, src + solidHi, hi - solidHi, tint);
  }
}

void Stretch(const Target& t, const Rect& clip, const Rect& dst, const Image& image, int srcW, bool flipX,
             bool flipY, Pixel tint) {
  srcW = std::clamp(srcW, 1, image.width);
  const Rect r = Clip(Clip(dst, clip), {0, 0, t.width, t.height});
  if (r.w <= 0 || r.h <= 0 || image.height <= 0) return;
  Premultiply(image);
  tapsX.Make(dst.w, srcW, r.x, r.x + r.w, dst.x, flipX);
  tapsY.Make(dst.h, image.height, r.y, r.y + r.h, dst.y, flipY);
  const bool plain = tint == 0xFFFFFFFFu;
  const std::uint32_t ta = tint >> 24;
  // The columns sampled, and each output row's two source rows mixed once over them.
  const auto [minIt, maxIt] = std::minmax_element(tapsX.first.begin(), tapsX.first.end());
  const int c0 = *minIt, c1 = std::min(*maxIt + 1, srcW - 1);
  thread_local std::vector<std::uint32_t> mixedRow;
  mixedRow.resize(static_cast<size_t>(srcW));
  std::uint32_t* mixed = mixedRow.data();
  // Plain pointers: the loops below must not reload the thread's tables at every pixel.
  const int* firstX = tapsX.first.data();
  const int* secondX = tapsX.second.data();
  const int* weightX = tapsX.weight.data();
  const std::uint32_t* px = image.premultiplied.data();
  for (int y = r.y; y < r.y + r.h; ++y) {
    const size_t ky = static_cast<size_t>(y - r.y);
    const std::uint32_t* row0 = px + static_cast<size_t>(tapsY.first[ky]) * image.width;
    const std::uint32_t* row1 = px + static_cast<size_t>(tapsY.second[ky]) * image.width;
    const std::uint32_t wy = static_cast<std::uint32_t>(tapsY.weight[ky]);
    // Only the columns where either row shows anything (and one either side, transparent).
    const Image::Row& s0 = image.rows[static_cast<size_t>(tapsY.first[ky])];
    const Image::Row& s1 = image.rows[static_cast<size_t>(tapsY.second[ky])];
    const int lo = std::min(s0.hi > s0.lo ? s0.lo : srcW, s1.hi > s1.lo ? s1.lo : srcW);
    const int hi = std::max(s0.hi > s0.lo ? s0.hi : 0, s1.hi > s1.lo ? s1.hi : 0);
    const int m0 = std::max(c0, lo - 1), m1 = std::min(c1, hi);
    if (m0 > m1) continue;
    for (int c = m0; c <= m1; ++c) mixed[c] = Lerp(row0[c], row1[c], wy);
    const auto within = [&](int k) {
      return firstX[k] >= m0 && firstX[k] <= m1 && secondX[k] >= m0 && secondX[k] <= m1;
    };
    int kStart = 0, kEnd = r.w;
    while (kStart < kEnd && !within(kStart)) ++kStart;
    while (kEnd > kStart && !within(kEnd - 1)) --kEnd;
    std::uint32_t* out = t.Row(y) + r.x;
    if (plain) {
      int k = kStart;
#if defined(__SSE2__)
      // Four at a time: the same sums as the loop below, so the same pixels.
      const __m128i zero = _mm_setzero_si128();
      const __m128i full = _mm_set1_epi16(256), round = _mm_set1_epi16(128), opaque = _mm_set1_epi16(255);
      for (; k + 4 <= kEnd; k += 4) {
        const __m128i a = _mm_setr_epi32(static_cast<int>(mixed[firstX[k]]), static_cast<int>(mixed[firstX[k + 1]]),
                                         static_cast<int>(mixed[firstX[k + 2]]), static_cast<int>(mixed[firstX[k + 3]]));
        const __m128i b = _mm_setr_epi32(static_cast<int>(mixed[secondX[k]]), static_cast<int>(mixed[secondX[k + 1]]),
                                         static_cast<int>(mixed[secondX[k + 2]]), static_cast<int>(mixed[secondX[k + 3]]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(a, b), zero)) == 0xFFFF) continue;
        const auto w0 = static_cast<short>(weightX[k]), w1 = static_cast<short>(weightX[k + 1]),
                   w2 = static_cast<short>(weightX[k + 2]), w3 = static_cast<short>(weightX[k + 3]);
        const __m128i wLo = _mm_setr_epi16(w0, w0, w0, w0, w1, w1, w1, w1);
        const __m128i wHi = _mm_setr_epi16(w2, w2, w2, w2, w3, w3, w3, w3);
        const auto lerp = [&](__m128i p0, __m128i p1, __m128i w) {
          const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p0, _mm_sub_epi16(full, w)), _mm_mullo_epi16(p1, w));
          return _mm_srli_epi16(_mm_add_epi16(sum, round), 8);
        };
        const __m128i pLo = lerp(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wLo);
        const __m128i pHi = lerp(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), wHi);
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + k));
        const auto over = [&](__m128i pm, __m128i behind) {
          __m128i alpha = _mm_shufflelo_epi16(pm, _MM_SHUFFLE(3, 3, 3, 3));
          alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
          return _mm_add_epi16(pm, Div255x8(_mm_mullo_epi16(behind, _mm_sub_epi16(opaque, alpha))));
        };
        const __m128i outLo = over(pLo, _mm_unpacklo_epi8(d, zero));
        const __m128i outHi = over(pHi, _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(outLo, outHi));
      }
#endif
      for (; k < kEnd; ++k) {
        const Pixel p = Lerp(mixed[firstX[k]], mixed[secondX[k]], static_cast<std::uint32_t>(weightX[k]));
        const std::uint32_t alpha = p >> 24;
        if (alpha == 255) out[k] = p;
        else if (alpha) out[k] = Over(out[k], p, alpha);
      }
      continue;
    }
    for (int k = kStart; k < kEnd; ++k) {
      Pixel p = Lerp(mixed[firstX[k]], mixed[secondX[k]], static_cast<std::uint32_t>(weightX[k]));
      if (p == 0) continue;
      {
        // Colour by the tint's colour and alpha, alpha by the tint's alpha.
        Pixel q = Div255((p >> 24) * ta) << 24;
        for (int i = 0; i < 3; ++i) q |= Div255(Div255(Channel(p, i) * Channel(tint, i)) * ta) << (8 * i);
        p = q;
      }
      const std::uint32_t alpha = p >> 24;
      if (alpha == 255) out[k] = p;
      else if (alpha) out[k] = Over(out[k], p, alpha);
    }
  }
}

void CopyMask(const Target& t, const Rect& clip, int x, int y, const Mask& mask, Pixel color) {
  const Rect r = Clip(Clip({x, y, mask.width, mask.height}, clip), {0, 0, t.width, t.height});
  if (r.w <= 0 || r.h <= 0) return;
  const std::uint32_t ca = color >> 24;
  const Pixel rgb = color & 0xFFFFFFu;
  // Each row becomes pixels of the colour with the mask's coverage, blended as an image's.
  thread_local std::vector<std::uint32_t> run;
  run.resize(static_cast<size_t>(r.w));
  for (int row = r.y; row < r.y + r.h; ++row) {
    const std::uint8_t* m = mask.alpha.data() + static_cast<size_t>(row - y) * mask.width + (r.x - x);
    for (int k = 0; k < r.w; ++k) run[static_cast<size_t>(k)] = rgb | Div255(m[k] * ca) << 24;
    BlendRun(t.Row(row) + r.x, run.data(), r.w, 0xFFFFFFFFu);
  }
}

void StretchMask(const Target& t, const Rect& clip, const Rect& dst, const Mask& mask, Pixel color) {
  const Rect r = Clip(Clip(dst, clip), {0, 0, t.width, t.height});
  if (r.w <= 0 || r.h <= 0 || mask.width <= 0 || mask.height <= 0) return;
  tapsX.Make(dst.w, mask.width, r.x, r.x + r.w, dst.x, false);
  tapsY.Make(dst.h, mask.height, r.y, r.y + r.h, dst.y, false);
  const std::uint32_t ca = color >> 24;
  const Pixel rgb = color & 0xFFFFFFu;
  thread_local std::vector<std::uint32_t> run;
  run.resize(static_cast<size_t>(r.w));
  for (int y = r.y; y < r.y + r.h; ++y) {
    const size_t ky = static_cast<size_t>(y - r.y);
    const std::uint8_t* m0 = mask.alpha.data() + static_cast<size_t>(tapsY.first[ky]) * mask.width;
    const std::uint8_t* m1 = mask.alpha.data() + static_cast<size_t>(tapsY.second[ky]) * mask.width;
    const std::uint32_t wy = static_cast<std::uint32_t>(tapsY.weight[ky]);
    for (int k = 0; k < r.w; ++k) {
      const size_t kx = static_cast<size_t>(k);
      const int x0 = tapsX.first[kx], x1 = tapsX.second[kx];
      const std::uint32_t wx = static_cast<std::uint32_t>(tapsX.weight[kx]);
      const std::uint32_t v = m0[x0] * (256 - wx) * (256 - wy) + m0[x1] * wx * (256 - wy) +
                              m1[x0] * (256 - wx) * wy + m1[x1] * wx * wy;
      run[kx] = rgb | Div255(((v + 32768) >> 16) * ca) << 24;
    }
    BlendRun(t.Row(y) + r.x, run.data(), r.w, 0xFFFFFFFFu);
  }
}

void MakeStretched(const Image& image, int w, int h, bool flipX, bool flipY, Pixel tint, Image& out) {
  thread_local std::vector<std::uint32_t> buffer;
  buffer.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0u);
  const Target t{buffer.data(), w, w, h};
  Stretch(t, {0, 0, w, h}, {0, 0, w, h}, image, image.width, flipX, flipY, tint);
  out.SetPremultiplied(buffer.data(), w, h);
}

namespace {

// Twice the signed area of a, b, c: which side of a-b the point c lies on.
inline long long Cross(const Corner& a, const Corner& b, long long cx, long long cy) {
  return static_cast<long long>(b.x - a.x) * (cy - a.y) - static_cast<long long>(b.y - a.y) * (cx - a.x);
}

// Whether edge a-b is a top or left edge: pixels exactly on it are drawn, as by the one
// triangle of two that shares it.
bool TopLeft(const Corner& a, const Corner& b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// floor(n / d) and ceil(n / d), d > 0.
inline long long FloorDivQ(long long n, long long d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
inline long long CeilDiv(long long n, long long d) { return -FloorDivQ(-n, d); }

// floor(n / d) and its remainder, d > 0.
inline void FloorDiv(long long n, long long d, long long& q, long long& r) {
  q = n / d;
  r = n % d;
  if (r < 0) r += d, --q;
}

}  // namespace

void Triangle(const Target& t, const Rect& clip, Corner c0, Corner c1, Corner c2, const Image* image, Pixel color,
              bool blend) {
  // Corners in half pixels, so that pixel centres fall on whole numbers.
  Corner d0{c0.x * 2, c0.y * 2, c0.u, c0.v}, d1{c1.x * 2, c1.y * 2, c1.u, c1.v}, d2{c2.x * 2, c2.y * 2, c2.u, c2.v};
  long long area = Cross(d0, d1, d2.x, d2.y);
  if (area == 0) return;
  const int minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
  const int minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
  Rect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
  box = Clip(Clip(box, {0, 0, t.width, t.height}), clip);
  if (box.w <= 0 || box.h <= 0) return;

  if (image) {
    // Texel positions reach the last texel, not one past it.
    const int maxU = std::max({d0.u, d1.u, d2.u}), maxV = std::max({d0.v, d1.v, d2.v});
    const int minU = std::min({d0.u, d1.u, d2.u}), minV = std::min({d0.v, d1.v, d2.v});
    for (Corner* d : {&d0, &d1, &d2}) {
      if (maxU > minU && d->u == maxU) --d->u;
      if (maxV > minV && d->v == maxV) --d->v;
      d->u = std::clamp(d->u, 0, image->width - 1);
      d->v = std::clamp(d->v, 0, image->height - 1);
    }
  }
  const bool clockwise = area > 0;
  area = std::llabs(area);
  const int sign = clockwise ? 1 : -1;
  // The edge functions at the first pixel's centre, and their steps along x and y.
  const long long px = (static_cast<long long>(box.x) << 1) + 1, py = (static_cast<long long>(box.y) << 1) + 1;
  long long w0Row = sign * Cross(d1, d2, px, py), w1Row = sign * Cross(d2, d0, px, py), w2Row = sign * Cross(d0, d1, px, py);
  const long long w0dx = sign * static_cast<long long>(d1.y - d2.y) * 2, w0dy = sign * static_cast<long long>(d2.x - d1.x) * 2;
  const long long w1dx = sign * static_cast<long long>(d2.y - d0.y) * 2, w1dy = sign * static_cast<long long>(d0.x - d2.x) * 2;
  const long long w2dx = sign * static_cast<long long>(d0.y - d1.y) * 2, w2dy = sign * static_cast<long long>(d1.x - d0.x) * 2;
  const long long b0 = TopLeft(d1, d2, clockwise) ? 0 : -1, b1 = TopLeft(d2, d0, clockwise) ? 0 : -1,
                  b2 = TopLeft(d0, d1, clockwise) ? 0 : -1;

  const std::uint32_t mr = Channel(color, 0), mg = Channel(color, 1), mb = Channel(color, 2), ma = Channel(color, 3);
  const bool modColour = mr != 255 || mg != 255 || mb != 255, modAlpha = ma != 255;
  // Texel coordinates are the corners' weighted by the edge functions, divided by the area:
  // along a row their numerators grow by a constant, so quotient and remainder are stepped.
  const long long su0 = d0.u - d2.u, su1 = d1.u - d2.u, sv0 = d0.v - d2.v, sv1 = d1.v - d2.v;
  const long long uStep = w0dx * su0 + w1dx * su1, vStep = w0dx * sv0 + w1dx * sv1;
  long long uStepQ = 0, uStepR = 0, vStepQ = 0, vStepR = 0;
  FloorDiv(uStep, area, uStepQ, uStepR);
  FloorDiv(vStep, area, vStepQ, vStepR);

  for (int y = box.y; y < box.y + box.h; ++y, w0Row += w0dy, w1Row += w1dy, w2Row += w2dy) {
    // The pixels of this row inside all three edges: each edge function is linear along it.
    long long k0 = 0, k1 = box.w - 1;
    bool empty = false;
    const auto inside = [&](long long w, long long dx, long long bias) {
      if (dx > 0) {
        k0 = std::max(k0, CeilDiv(-bias - w, dx));
      } else if (dx < 0) {
        k1 = std::min(k1, FloorDivQ(w + bias, -dx));
      } else if (w + bias < 0) {
        empty = true;
      }
    };
    inside(w0Row, w0dx, b0);
    inside(w1Row, w1dx, b1);
    inside(w2Row, w2dx, b2);
    if (empty || k0 > k1) continue;
    const long long w0 = w0Row + k0 * w0dx, w1 = w1Row + k0 * w1dx;
    std::uint32_t* out = t.Row(y) + box.x;
    if (!image) {
      for (long long k = k0; k <= k1; ++k) out[k] = Blend(out[k], color, ma);
      continue;
    }
    long long uq = 0, ur = 0, vq = 0, vr = 0;
    FloorDiv(w0 * su0 + w1 * su1 + static_cast<long long>(d2.u) * area, area, uq, ur);
    FloorDiv(w0 * sv0 + w1 * sv1 + static_cast<long long>(d2.v) * area, area, vq, vr);
    for (long long k = k0; k <= k1; ++k) {
      const int u = static_cast<int>(std::clamp<long long>(uq, 0, image->width - 1));
      const int v = static_cast<int>(std::clamp<long long>(vq, 0, image->height - 1));
      const Pixel s = image->pixels[static_cast<size_t>(v) * image->width + u];
      std::uint32_t c[3] = {Channel(s, 0), Channel(s, 1), Channel(s, 2)}, a = s >> 24;
      if (modColour) c[0] = c[0] * mr / 255, c[1] = c[1] * mg / 255, c[2] = c[2] * mb / 255;
      if (modAlpha) a = a * ma / 255;
      if (!blend) {
        out[k] = c[0] | c[1] << 8 | c[2] << 16 | a << 24;
      } else if (a == 255) {
        out[k] = c[0] | c[1] << 8 | c[2] << 16 | 255u << 24;
      } else if (a != 0) {
        for (std::uint32_t& v8 : c) v8 = v8 * a / 255;
        const Pixel d = out[k];
        const std::uint32_t inv = 255 - a;
        out[k] = (c[0] + inv * Channel(d, 0) / 255) | (c[1] + inv * Channel(d, 1) / 255) << 8 |
                 (c[2] + inv * Channel(d, 2) / 255) << 16 | (a + inv * Channel(d, 3) / 255) << 24;
      }
      uq += uStepQ, ur += uStepR;
      if (ur >= area) ur -= area, ++uq;
      vq += vStepQ, vr += vStepR;
      if (vr >= area) vr -= area, ++vq;
    }
  }
}

void Quad(const Target& t, const Rect& clip, const Corner (&corners)[4], const Image* image, Pixel color,
          bool blend) {
  Triangle(t, clip, corners[0], corners[1], corners[2], image, color, blend);
  Triangle(t, clip, corners[0], corners[2], corners[3], image, color, blend);
}

void Premultiply(const Image& image) {
  if (image.premultiplied.size() == image.pixels.size()) return;
  image.premultiplied.resize(image.pixels.size());
  for (size_t i = 0; i < image.pixels.size(); ++i) image.premultiplied[i] = Premultiplied(image.pixels[i]);
}

Workers::Workers(int threads) {
  for (int i = 1; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

Workers::~Workers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void Workers::Run(int n, void (*job)(void*, int), void* context) {
  if (n <= 0) return;
  std::unique_lock<std::mutex> lock(mutex_);
  job_ = job;
  context_ = context;
  jobs_ = n;
  next_ = 0;
  finished_ = 0;
  ++round_;
  wake_.notify_all();
  while (next_ < jobs_) {
    const int i = next_++;
    lock.unlock();
    job(context, i);
    lock.lock();
    ++finished_;
  }
  done_.wait(lock, [&] { return finished_ == jobs_; });
  job_ = nullptr;
}

void Workers::Work() {
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || (round_ != seen && job_ && next_ < jobs_); });
    if (quit_) return;
    seen = round_;
    while (job_ && next_ < jobs_) {
      const int i = next_++;
      void (*job)(void*, int) = job_;
      void* context = context_;
      lock.unlock();
      job(context, i);
      lock.lock();
      if (++finished_ == jobs_) done_.notify_all();
    }
  }
}

void DrawList::Fill(const Rect& clip, const Rect& r, Pixel color) {
  ops_.push_back({Kind::Fill, clip, r, nullptr, nullptr, 0, false, false, false, color, {}});
}

void DrawList::Copy(const Rect& clip, int x, int y, const Image& image, int srcW, Pixel tint) {
  ops_.push_back({Kind::Copy, clip, {x, y, 0, 0}, &image, nullptr, srcW, false, false, false, tint, {}});
}

void DrawList::Stretch(const Rect& clip, const Rect& dst, const Image& image, int srcW, bool flipX, bool flipY,
                       Pixel tint) {
  Premultiply(image);
  ops_.push_back({Kind::Stretch, clip, dst, &image, nullptr, srcW, flipX, flipY, false, tint, {}});
}

void DrawList::CopyMask(const Rect& clip, int x, int y, const Mask& mask, Pixel color) {
  ops_.push_back({Kind::CopyMask, clip, {x, y, 0, 0}, nullptr, &mask, 0, false, false, false, color, {}});
}

void DrawList::StretchMask(const Rect& clip, const Rect& dst, const Mask& mask, Pixel color) {
  ops_.push_back({Kind::StretchMask, clip, dst, nullptr, &mask, 0, false, false, false, color, {}});
}

void DrawList::Quad(const Rect& clip, const Corner (&corners)[4], const Image* image, Pixel color, bool blend) {
  ops_.push_back({Kind::Quad, clip, {}, image, nullptr, 0, false, false, blend, color,
                  {corners[0], corners[1], corners[2], corners[3]}});
}

void DrawList::Draw(const Target& t, const Rect& band, const Op& op) const {
  const Rect clip = Clip(op.clip, band);
  if (clip.w <= 0 || clip.h <= 0) return;
  switch (op.kind) {
    case Kind::Fill: raster::Fill(t, clip, op.dst, op.color); break;
    case Kind::Copy: raster::Copy(t, clip, op.dst.x, op.dst.y, *op.image, op.srcW, op.color); break;
    case Kind::Stretch: raster::Stretch(t, clip, op.dst, *op.image, op.srcW, op.flipX, op.flipY, op.color); break;
    case Kind::CopyMask: raster::CopyMask(t, clip, op.dst.x, op.dst.y, *op.mask, op.color); break;
    case Kind::StretchMask: raster::StretchMask(t, clip, op.dst, *op.mask, op.color); break;
    case Kind::Quad: raster::Quad(t, clip, op.corners, op.image, op.color, op.blend); break;
  }
}

void DrawList::Run(const Target& t, Workers* workers) {
  if (ops_.empty()) return;
  // Bands of rows, several a thread so that one with more in it does not hold up the rest.
  constexpr int kBandsPerThread = 4;
  constexpr int kLeastRows = 16;
  const int threads = workers ? workers->threads() : 1;
  const int bands = std::clamp(t.height / kLeastRows, 1, threads * kBandsPerThread);
  if (threads == 1 || bands == 1) {
    for (const Op& op : ops_) Draw(t, {0, 0, t.width, t.height}, op);
    return;
  }
  const int rows = (t.height + bands - 1) / bands;
  auto drawBand = [&](int b) {
    const Rect band{0, b * rows, t.width, std::min(rows, t.height - b * rows)};
    if (band.h <= 0) return;
    for (const Op& op : ops_) Draw(t, band, op);
  };
  workers->Run(bands, drawBand);
}

}  // namespace engine::sdl::raster
