/*
 * Paints small particle sprites in code. Each method opens a Painter on a square centred on the
 * origin, lays down paths, fills or strokes them and returns the result as a named sprite. Nothing
 * is kept between calls, so each call paints again.
 */
#include "game/content/EffectArt.h"

#include "game/content/ColorMath.h"
#include "game/content/Painter.h"

namespace content {
namespace {
using C = ColorMath;
const engine::Color kWhite = C::Hex(0xFFFFFF);
}  // namespace

std::shared_ptr<engine::Sprite> EffectArt::Puff() {
  Painter p(-0.16f, -0.16f, 0.16f, 0.16f);
  p.Circle(0, 0, 0.16f);
  // The fade reaches zero at the circle's own radius, so no hard edge shows.
  p.FillRadial(0, 0, 0, 0.16f, kWhite, C::WithAlpha(kWhite, 0));
  return p.Sprite("Puff");
}

std::shared_ptr<engine::Sprite> EffectArt::Spark() {
  Painter p(-0.1f, -0.1f, 0.1f, 0.1f);
  p.Star(0, 0, 0.1f, 0.022f, 4);
  p.Fill(kWhite);
  return p.Sprite("Spark");
}

std::shared_ptr<engine::Sprite> EffectArt::Ring() {
  Painter p(-0.42f, -0.42f, 0.42f, 0.42f);
  p.Circle(0, 0, 0.38f);
  // A wide faint stroke under a narrow full one softens the line: 0.06 against 0.025 leaves 0.0175
  // of haze on each side.
  p.Stroke(C::WithAlpha(kWhite, 0.35f), 0.06f);
  p.Circle(0, 0, 0.38f);
  p.Stroke(kWhite, 0.025f);
  return p.Sprite("Ring");
}

std::shared_ptr<engine::Sprite> EffectArt::Blob() {
  Painter p(-0.09f, -0.09f, 0.09f, 0.09f);
  p.Circle(0, 0, 0.07f);
  // The circle stops 0.02 short of the bounds, which leaves room for the rim.
  p.FillOutlined(kWhite, C::Hex(0x2B1D2E), 0.02f);
  return p.Sprite("Blob");
}

std::shared_ptr<engine::Sprite> EffectArt::Slash() {
  Painter p(-0.5f, -0.5f, 0.5f, 0.5f);
  // A thick crescent: two arcs that meet at sharp tips.
  p.MoveTo(-0.36f, 0.3f);
  p.CurveTo(0.1f, 0.42f, 0.46f, 0.1f, 0.3f, -0.36f);
  p.CurveTo(0.28f, 0.02f, 0.0f, 0.26f, -0.36f, 0.3f);
  p.Close();
  // A faint dark rim keeps the swing visible on pale floors and skies.
  p.StrokeKeep(C::WithAlpha(C::Hex(0x1E2A4A), 0.3f), 0.035f);
  p.FillLinear(-0.3f, 0.3f, 0.3f, -0.3f, C::WithAlpha(kWhite, 0.35f), kWhite);
  return p.Sprite("Slash");
}

std::shared_ptr<engine::Sprite> EffectArt::Burst() {
  Painter p(-0.4f, -0.4f, 0.4f, 0.4f);
  p.Star(0, 0, 0.38f, 0.14f, 10, 0);
  p.FillRadial(0, 0, 0.05f, 0.38f, kWhite, C::WithAlpha(kWhite, 0.3f));
  p.Star(0, 0, 0.2f, 0.08f, 8, 22);
  p.Fill(kWhite);
  return p.Sprite("Burst");
}

std::shared_ptr<engine::Sprite> EffectArt::Bubble() {
  Painter p(-0.5f, -0.5f, 0.5f, 0.5f);
  p.Circle(0, 0, 0.46f);
  // Nearly clear in the middle and half opaque at the edge, so that what stands inside the bubble
  // stays visible.
  p.FillRadial(0, 0, 0.2f, 0.46f, C::WithAlpha(C::Hex(0x8FE3FF), 0.08f), C::WithAlpha(C::Hex(0x5CC8FF), 0.5f), true);
  p.Stroke(C::WithAlpha(C::Hex(0xDFF7FF), 0.95f), 0.03f);
  p.MoveTo(-0.3f, 0.22f);
  p.CurveTo(-0.22f, 0.33f, -0.1f, 0.38f, 0.02f, 0.38f);
  p.Stroke(C::WithAlpha(kWhite, 0.85f), 0.04f);
  p.Circle(0.26f, -0.24f, 0.03f);
  p.Fill(C::WithAlpha(kWhite, 0.7f));
  return p.Sprite("Bubble");
}

}  // namespace content
