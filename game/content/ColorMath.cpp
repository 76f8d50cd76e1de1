/*
 * Converts colours between HSV and RGB and measures how far apart two colours are, keeping no
 * state between calls.
 */
#include "game/content/ColorMath.h"

#include <cmath>

namespace content {

engine::Color ColorMath::Hsv(float h, float s, float v, float a) {
  // The double fmod wraps negative hues too: -30 becomes 330, then 5.5 after the division, so
  // sector 5 with f = 0.5.
  h = std::fmod(std::fmod(h, 360.0f) + 360.0f, 360.0f) / 60.0f;
  const int i = static_cast<int>(h) % 6;
  const float f = h - std::floor(h);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

float ColorMath::Hue(Color c) {
  const float mx = std::fmax(c.r, std::fmax(c.g, c.b)), mn = std::fmin(c.r, std::fmin(c.g, c.b));
  const float d = mx - mn;
  if (d <= 1e-6f) return 0;
  float h;
  // More blue than green makes this negative: (1, 0, 0.5) gives -30 degrees, which the return
  // lifts to 330.
  if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.0f);
  else if (mx == c.g) h = (c.b - c.r) / d + 2;
  else h = (c.r - c.g) / d + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

float ColorMath::Distance(Color p, Color q) {
  const float dr = p.r - q.r, dg = p.g - q.g, db = p.b - q.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

}  // namespace content
