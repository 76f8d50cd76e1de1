/*
 * Turns RGBA textures into a few numbers or colours that tests can compare with thresholds. The
 * colour measures first drop pixels with alpha below 200, so soft edges do not blur the result,
 * while the shape measures count alpha above 128. The functions keep no state and do not change
 * their input.
 */
#include "tests/game/content/PixelStats.h"

#include "game/content/ColorMath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace testing_support {

// Sorts pixels into 36 hue bins of 10 degrees, finds the fullest three in a row and averages the
// colours in them. Returns the clear colour if no pixel qualifies.
engine::Color PixelStats::Dominant(const engine::Texture& t) {
  constexpr int kBins = 36;
  std::vector<int> count(kBins, 0);
  std::vector<double> sum(kBins * 3, 0);
  for (size_t i = 0; i + 3 < t.pixels.size(); i += 4) {
    if (t.pixels[i + 3] < 200) continue;
    const engine::Color c{t.pixels[i] / 255.0f, t.pixels[i + 1] / 255.0f, t.pixels[i + 2] / 255.0f, 1};
    const float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    // The brightness test comes first, so black never reaches the division by mx.
    if (mx < 0.3f || (mx - mn) / mx < 0.35f) continue;
    // Hue 47 falls into bin 4; the cap keeps a hue of 360 in the last bin.
    const int bin = std::min(kBins - 1, static_cast<int>(content::ColorMath::Hue(c) / (360.0f / kBins)));
    ++count[bin];
    for (int k = 0; k < 3; ++k) sum[bin * 3 + k] += t.pixels[i + k];
  }
  // The strongest window of three neighbouring hues.
  int best = -1, bestCount = 0;
  for (int b = 0; b < kBins; ++b) {
    // Hue is a circle, so bin 0 has bins 35 and 1 as neighbours. Without the wrap, reds on both
    // sides of 0 degrees would be split.
    const int n = count[(b + kBins - 1) % kBins] + count[b] + count[(b + 1) % kBins];
    if (n > bestCount) best = b, bestCount = n;
  }
  if (best < 0) return engine::Color::clear();
  double r = 0, g = 0, bl = 0;
  for (int k : {best + kBins - 1, best, best + 1}) {
    const int bin = k % kBins;
    r += sum[bin * 3];
    g += sum[bin * 3 + 1];
    bl += sum[bin * 3 + 2];
  }
  // The sums hold bytes, so dividing by count × 255 gives a mean from 0 to 1.
  const double n = bestCount * 255.0;
  return {static_cast<float>(r / n), static_cast<float>(g / n), static_cast<float>(bl / n), 1};
}

engine::Color PixelStats::Mean(const engine::Texture& t) {
  double sum[3] = {0, 0, 0};
  long n = 0;
  for (size_t i = 0; i + 3 < t.pixels.size(); i += 4) {
    if (t.pixels[i + 3] < 200) continue;
    for (int k = 0; k < 3; ++k) sum[k] += t.pixels[i + k];
    ++n;
  }
  if (n == 0) return engine::Color::clear();
  return {static_cast<float>(sum[0] / n / 255), static_cast<float>(sum[1] / n / 255), static_cast<float>(sum[2] / n / 255), 1};
}

// Undoes the sRGB curve, converts to XYZ and scales by the white point, so that white comes out
// near L = 100, a = b = 0. Alpha is ignored.
float PixelStats::DeltaE(engine::Color a, engine::Color b) {
  auto lab = [](engine::Color c, float out[3]) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    const float r = lin(c.r), g = lin(c.g), bl = lin(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * bl) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * bl;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * bl) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    out[0] = 116 * f(y) - 16;
    out[1] = 500 * (f(x) - f(y));
    out[2] = 200 * (f(y) - f(z));
  };
  float p[3], q[3];
  lab(a, p);
  lab(b, q);
  return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

engine::Texture PixelStats::Mirrored(const engine::Texture& t) {
  engine::Texture m = t;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      for (int k = 0; k < 4; ++k)
        m.pixels[(static_cast<size_t>(y) * t.width + x) * 4 + k] = t.pixels[(static_cast<size_t>(y) * t.width + (t.width - 1 - x)) * 4 + k];
  return m;
}

int PixelStats::Opaque(const engine::Texture& t) {
  int n = 0;
  for (size_t i = 3; i < t.pixels.size(); i += 4) n += t.pixels[i] > 128;
  return n;
}

float PixelStats::CentroidX(const engine::Sprite& s) {
  const engine::Texture& t = *s.texture;
  double sx = 0;
  long n = 0;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width; ++x)
      if (t.pixels[(static_cast<size_t>(y) * t.width + x) * 4 + 3] > 128) {
        sx += x;
        ++n;
      }
  // An empty picture reports 0, the same as a balanced one.
  if (n == 0) return 0;
  // The half moves from pixel index to pixel centre: 20 opaque columns average 9.5, and with the
  // pivot in the middle the result is exactly 0.
  return static_cast<float>((sx / n + 0.5 - s.pivot.x * t.width) / s.pixelsPerUnit);
}

float PixelStats::Difference(const engine::Texture& a, const engine::Texture& b) {
  // Different sizes count as a total difference, so a check for "different" passes and one for
  // "same" fails.
  if (a.width != b.width || a.height != b.height) return 1;
  long differ = 0;
  for (size_t i = 0; i + 3 < a.pixels.size(); i += 4) {
    int d = 0;
    for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(a.pixels[i + k] - b.pixels[i + k]));
    // Colour is meaningless where both are transparent.
    if (a.pixels[i + 3] == 0 && b.pixels[i + 3] == 0) d = 0;
    // The largest gap in one channel decides; up to 24 of 255 counts as equal, which absorbs small
    // smoothing differences.
    differ += d > 24;
  }
  return static_cast<float>(differ) / (a.width * a.height);
}

}  // namespace testing_support
