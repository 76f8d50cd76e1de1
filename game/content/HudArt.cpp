/*
 * Paints the buttons and hearts as sprites, each in a one-unit square centred on the origin. The
 * buttons share Disc as their base and draw a symbol on top; the hearts share HeartPath with the
 * same shift and size, so a full and an empty heart cover the same outline and can replace each
 * other in place.
 */
#include "game/content/HudArt.h"

#include "game/content/ColorMath.h"
#include "game/content/Painter.h"
#include "game/content/ThemeStyle.h"

namespace content {
namespace {

using C = ColorMath;
using Color = engine::Color;
const Color kInk = C::Hex(0x2B1D2E);
const Color kWhite = C::Hex(0xFFFFFF);

// A round button with a shade below, so that it reads as something to press.
void Disc(Painter& p, Color face) {
  p.Circle(0, -0.03f, 0.44f);
  p.Fill(C::WithAlpha(C::Hex(0x000000), 0.25f));
  p.Circle(0, 0.0f, 0.44f);
  p.FillKeep(C::Darken(face, 0.25f));
  p.Stroke(kInk, 0.035f);
  // The face is smaller and raised, so more of the dark base shows below it (0.08) than above it
  // (0.02).
  p.Circle(0, 0.03f, 0.39f);
  p.FillLinear(0, 0.42f, 0, -0.36f, C::Lighten(face, 0.25f), face);
  p.Ellipse(-0.12f, 0.24f, 0.16f, 0.07f);
  p.Fill(C::WithAlpha(kWhite, 0.35f));
}

// A side of 1 points the arrow right and -1 mirrors it to the left; other values would also
// stretch it.
std::shared_ptr<engine::Sprite> SideButton(float side, Color face, const char* name) {
  Painter p(-0.5f, -0.5f, 0.5f, 0.5f, 200);
  Disc(p, face);
  const float s = side;
  auto arrow = [&] {
    p.Polygon({{0.2f * s, 0.03f}, {-0.04f * s, 0.25f}, {-0.04f * s, 0.12f}, {-0.2f * s, 0.12f},
               {-0.2f * s, -0.06f}, {-0.04f * s, -0.06f}, {-0.04f * s, -0.19f}});
  };
  arrow();
  // The outline goes first, so that the white fill covers its inner half.
  p.StrokeKeep(kInk, 0.08f);
  p.Fill(kWhite);
  return p.Sprite(name);
}

void HeartPath(Painter& p, float s) {
  p.MoveTo(0, -0.36f * s);
  p.CurveTo(-0.5f * s, 0.0f, -0.34f * s, 0.42f * s, 0, 0.2f * s);
  p.CurveTo(0.34f * s, 0.42f * s, 0.5f * s, 0.0f, 0, -0.36f * s);
  p.Close();
}

}  // namespace

std::shared_ptr<engine::Sprite> HudArt::PauseButton() {
  Painter p(-0.5f, -0.5f, 0.5f, 0.5f, 128);
  Disc(p, C::Hex(0xF4F6FA));
  for (float x : {-0.1f, 0.1f}) p.RoundRect(x - 0.055f, -0.17f, 0.11f, 0.36f, 0.04f);
  p.Fill(C::Hex(0x3A3F5C));
  return p.Sprite("PauseButton");
}

std::shared_ptr<engine::Sprite> HudArt::LeftButton() {
  // The colour comes from theme 1, whatever theme is being played.
  return SideButton(-1, ThemeStyle::Get(1).left, "LeftButton");
}

std::shared_ptr<engine::Sprite> HudArt::RightButton() {
  return SideButton(1, ThemeStyle::Get(1).right, "RightButton");
}

std::shared_ptr<engine::Sprite> HudArt::HeartFull() {
  Painter p(-0.5f, -0.5f, 0.5f, 0.5f, 96);
  p.Translate(0, 0.04f);
  HeartPath(p, 1.12f);
  p.FillLinear(0, 0.4f, 0, -0.4f, C::Hex(0xFF6A7E), C::Hex(0xE01F3D), true);
  p.Stroke(kInk, 0.05f);
  p.Ellipse(-0.17f, 0.17f, 0.08f, 0.05f);
  p.Fill(C::WithAlpha(kWhite, 0.75f));
  return p.Sprite("HeartFull");
}

std::shared_ptr<engine::Sprite> HudArt::HeartEmpty() {
  Painter p(-0.5f, -0.5f, 0.5f, 0.5f, 96);
  p.Translate(0, 0.04f);
  HeartPath(p, 1.12f);
  p.FillKeep(C::WithAlpha(C::Hex(0x3A3446), 0.45f));
  p.StrokeKeep(kInk, 0.05f);
  // A thin pale line along the middle of the ink keeps the empty heart readable on dark
  // backgrounds.
  p.Stroke(C::WithAlpha(kWhite, 0.55f), 0.018f);
  return p.Sprite("HeartEmpty");
}

}  // namespace content
