#pragma once
#include "platform/engine/Math.h"

namespace content {

// Colour arithmetic the drawings share.
class ColorMath {
 public:
  using Color = engine::Color;
  static Color Rgb(int r, int g, int b, float a = 1) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }
  static Color Hex(unsigned rgb, float a = 1) { return Color::Hex(rgb, a); }
  static Color Mix(Color p, Color q, float t) { return Color::Lerp(p, q, t); }
  static Color Lighten(Color c, float t) { return Mix(c, {1, 1, 1, c.a}, t); }
  static Color Darken(Color c, float t) { return Mix(c, {0, 0, 0, c.a}, t); }
  static Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }
  // Hue in degrees, saturation and value 0..1.
  static Color Hsv(float h, float s, float v, float a = 1);
  static float Hue(Color c);
  // Euclidean distance of the colour parts (0 .. about 1.73).
  static float Distance(Color p, Color q);
};

}  // namespace content
