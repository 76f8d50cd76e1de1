/*
 * Paints monsters and reward chests as layered sprites: a shadow, a body and, where there is one,
 * an overlay. The layers of one figure use the same bounds, so they line up when stacked at one
 * position. For a monster, the theme gives the creature and colours, Geometry gives the anchor
 * points, and the drawing helpers paint from back to front around them. DrawCreature holds its own
 * outline coordinates, so a change to a silhouette has to be matched in Geometry, or the face and
 * fittings drift off the body.
 */
#include "game/content/MonsterArt.h"

#include <cmath>
#include <string>

#include "game/content/ColorMath.h"
#include "game/content/Painter.h"
#include "game/content/ThemeStyle.h"

namespace content {
namespace {

using C = ColorMath;
using Color = engine::Color;
using Creature = ThemeStyle::Creature;

constexpr float kLine = 0.028f;  // outline width
// Multiplies the ordinary scale: a special monster is drawn at 1.1 * 1.22 = 1.342.
constexpr float kSpecialScale = 1.22f;
constexpr float kMonsterScale = 1.1f;  // monsters fill a good part of their tile

// Where a creature's face and fittings go, for a body of normal size.
struct Head {
  float crown;      // top of the skull: the helmet sits here
  float crownHalf;  // half width of the skull there
  // The gap is measured from the middle, so two eyes sit at plus and minus eyeGap.
  float eyeY, eyeGap;
  float bellyY;
  float hornX, hornY;  // base of the right horn (the left one mirrored)
  bool oneEye = false;
  // False for a body that floats: Monster then leaves out the feet.
  bool feet = true;
};

// The numbers follow the field order of Head and are in unscaled units; Monster's painter applies
// the size. A row that stops early takes the defaults, two eyes and feet.
Head Geometry(Creature c) {
  switch (c) {
    case Creature::Slime: return {0.55f, 0.26f, 0.31f, 0.11f, 0.13f, 0.19f, 0.46f};
    case Creature::Crab: return {0.42f, 0.26f, 0.5f, 0.1f, 0.2f, 0.22f, 0.34f};
    case Creature::Yeti: return {0.6f, 0.26f, 0.36f, 0.11f, 0.15f, 0.2f, 0.5f};
    case Creature::Imp: return {0.56f, 0.24f, 0.32f, 0.1f, 0.14f, 0.16f, 0.5f};
    case Creature::Jelly: return {0.52f, 0.26f, 0.33f, 0.11f, 0.15f, 0.2f, 0.44f};
    case Creature::Ghost: return {0.62f, 0.24f, 0.4f, 0.1f, 0.22f, 0.19f, 0.53f, false, false};
    case Creature::Puffer: return {0.56f, 0.23f, 0.34f, 0.1f, 0.17f, 0.17f, 0.48f};
    // The gap is 0 because the single eye is centred.
    case Creature::Alien: return {0.6f, 0.25f, 0.42f, 0.0f, 0.14f, 0.21f, 0.48f, true};
    case Creature::Bat: return {0.54f, 0.22f, 0.33f, 0.1f, 0.15f, 0.14f, 0.48f};
  }
  // A creature not listed above gets every anchor at 0, with two eyes and feet.
  return {};
}

// The tones of one monster: light and dark are derived from the fill, and ink is the theme's
// outline colour.
struct Look {
  Color fill, light, dark, ink;
};

// Expects the body's outline as the current path, keeps it through the fill and then strokes it.
// The centre and radius only place the light, up and to the left. For the slime (0, 0.3, 0.34) the
// highlight is centred at (-0.119, 0.436) and fades to the fill colour at 0.51.
void FillBody(Painter& p, const Look& k, float cx, float cy, float r) {
  p.FillRadial(cx - r * 0.35f, cy + r * 0.4f, r * 0.1f, r * 1.5f, k.light, k.fill, true);
  p.Stroke(k.ink, kLine);
}

void Feet(Painter& p, const Look& k) {
  for (float x : {-0.14f, 0.14f}) {
    p.Ellipse(x, 0.035f, 0.085f, 0.045f);
    p.FillOutlined(k.dark, k.ink, kLine * 0.8f);
  }
}

// A curved horn that sweeps out to the side it points at.
void Horn(Painter& p, const Head& h, float side, Color c, Color ink) {
  // Every x offset is multiplied by side, so -1 gives the exact mirror image. The tip lies 0.36
  // out from the base: the crab, with the widest base at 0.22, reaches 0.58, still inside the 0.62
  // bound that Monster sets.
  const float x = h.hornX * side, y = h.hornY;
  p.MoveTo(x - 0.05f * side, y - 0.02f);
  p.CurveTo(x - 0.01f * side, y + 0.2f, x + 0.2f * side, y + 0.2f, x + 0.36f * side, y + 0.12f);
  p.CurveTo(x + 0.2f * side, y + 0.08f, x + 0.12f * side, y, x + 0.07f * side, y - 0.07f);
  p.Close();
  p.FillOutlined(c, ink, kLine * 0.85f);
  // Rings across the horn.
  for (float t : {0.35f, 0.6f}) {
    // Further along the horn the rings move outwards and up and get shorter, as the horn narrows:
    // their height is 0.086 at t = 0.35 and 0.076 at t = 0.6.
    const float bx = x + (0.04f + 0.2f * t) * side, by = y + 0.05f + 0.13f * t;
    p.MoveTo(bx - 0.04f * side, by + 0.05f - 0.02f * t);
    p.LineTo(bx + 0.03f * side, by - 0.05f + 0.02f * t);
  }
  p.Stroke(C::WithAlpha(C::Darken(c, 0.35f), 0.8f), 0.012f);
}

// Each case paints what lies behind first, then the body over it, then any details on top.
// Coordinates are unscaled, with the ground near y = 0. The face, feet, horns and headgear are
// left to the other helpers.
void DrawCreature(Painter& p, Creature c, const Look& k, const ThemeStyle& s) {
  switch (c) {
    case Creature::Slime: {
      p.MoveTo(-0.33f, 0.05f);
      p.CurveTo(-0.36f, 0.32f, -0.2f, 0.56f, 0, 0.56f);
      p.CurveTo(0.2f, 0.56f, 0.36f, 0.32f, 0.33f, 0.05f);
      p.CurveTo(0.2f, -0.01f, -0.2f, -0.01f, -0.33f, 0.05f);
      p.Close();
      FillBody(p, k, 0, 0.3f, 0.34f);
      // A drip at the base.
      p.Ellipse(0.22f, 0.06f, 0.05f, 0.035f);
      p.FillOutlined(k.fill, k.ink, kLine * 0.7f);
      break;
    }
    case Creature::Crab: {
      for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 3; ++i) {  // legs
          const float x0 = side * (0.18f + i * 0.05f), y0 = 0.16f - i * 0.02f;
          p.MoveTo(x0, y0);
          p.LineTo(x0 + side * 0.12f, y0 - 0.06f);
          // The drop shrinks by as much as each hip is lowered, so all the legs end at the same
          // height: 0.16 - 0.14 and 0.12 - 0.14 + 0.04 both give 0.02.
          p.LineTo(x0 + side * 0.14f, y0 - 0.14f + i * 0.02f);
        }
        p.Stroke(k.ink, 0.05f);
        // The same legs again, since the stroke above used up the path. The narrower line leaves
        // 0.0125 of ink showing on each side.
        for (int i = 0; i < 3; ++i) {
          const float x0 = side * (0.18f + i * 0.05f), y0 = 0.16f - i * 0.02f;
          p.MoveTo(x0, y0);
          p.LineTo(x0 + side * 0.12f, y0 - 0.06f);
          p.LineTo(x0 + side * 0.14f, y0 - 0.14f + i * 0.02f);
        }
        p.Stroke(k.dark, 0.025f);
        // Claws held low in front.
        p.Ellipse(side * 0.3f, 0.12f, 0.09f, 0.07f);
        p.FillOutlined(k.fill, k.ink, kLine * 0.8f);
        p.MoveTo(side * 0.3f, 0.12f);
        p.LineTo(side * 0.39f, 0.14f);
        p.Stroke(k.ink, 0.02f);
      }
      for (float side : {-1.0f, 1.0f}) {  // eye stalks
        // The stalks stand at the crab's eye gap of 0.1 and end at 0.46, under the eyes that Face
        // later paints around 0.5. The shell comes next and covers their lower ends.
        p.MoveTo(side * 0.1f, 0.38f);
        p.LineTo(side * 0.1f, 0.46f);
      }
      p.Stroke(k.ink, 0.05f);
      p.Ellipse(0, 0.25f, 0.3f, 0.19f);
      FillBody(p, k, 0, 0.25f, 0.3f);
      break;
    }
    case Creature::Yeti: {
      // Shaggy outline: a circle of little tufts.
      const int n = 18;
      // Eighteen steps of 20 degrees, with the radius switching between 0.33 and 0.29. The last
      // step returns to the first point with the same radius because n is even; an odd n would put
      // a notch there.
      for (int i = 0; i <= n; ++i) {
        const float a = (i * 360.0f / n) * engine::Mathf::Deg2Rad;
        const float r = (i % 2 == 0) ? 0.33f : 0.29f;
        const float x = r * std::cos(a), y = 0.31f + r * std::sin(a) * 0.95f;
        if (i == 0) p.MoveTo(x, y);
        else p.LineTo(x, y);
      }
      p.Close();
      FillBody(p, k, 0, 0.31f, 0.33f);
      p.Ellipse(0, 0.34f, 0.2f, 0.16f);  // face
      p.Fill(C::Lighten(k.fill, 0.55f));
      break;
    }
    case Creature::Imp: {
      for (float side : {-1.0f, 1.0f}) {  // little wings behind
        p.MoveTo(side * 0.18f, 0.36f);
        p.LineTo(side * 0.42f, 0.46f);
        p.LineTo(side * 0.38f, 0.32f);
        p.LineTo(side * 0.44f, 0.24f);
        p.LineTo(side * 0.2f, 0.22f);
        p.Close();
        p.FillOutlined(k.dark, k.ink, kLine * 0.8f);
      }
      // The tail starts about 0.24 from the body's centre, inside its radius of 0.27, so the body
      // painted afterwards hides the root. It hangs on the right for both sides' monsters.
      p.MoveTo(0.12f, 0.08f);  // tail
      p.CurveTo(0.35f, 0.02f, 0.38f, 0.14f, 0.34f, 0.2f);
      p.Stroke(k.ink, 0.04f);
      p.Polygon({{0.3f, 0.2f}, {0.38f, 0.26f}, {0.4f, 0.16f}});
      p.FillOutlined(k.dark, k.ink, kLine * 0.6f);
      p.Circle(0, 0.29f, 0.27f);
      FillBody(p, k, 0, 0.29f, 0.27f);
      break;
    }
    case Creature::Jelly: {
      for (float side : {-1.0f, 1.0f}) {
        p.Circle(side * 0.17f, 0.5f, 0.08f);
        p.FillOutlined(k.fill, k.ink, kLine);
      }
      p.RoundRect(-0.28f, 0.03f, 0.56f, 0.5f, 0.2f);
      // FillBody is not used here because the jelly is slightly see-through: its alpha runs from
      // 0.95 to 0.92, so the lumps behind show faintly.
      p.FillRadial(-0.1f, 0.38f, 0.02f, 0.45f, C::WithAlpha(k.light, 0.95f), C::WithAlpha(k.fill, 0.92f), true);
      p.Stroke(k.ink, kLine);
      p.RoundRect(-0.2f, 0.36f, 0.08f, 0.12f, 0.04f);  // jelly shine
      p.Fill(C::WithAlpha(C::Hex(0xFFFFFF), 0.55f));
      break;
    }
    case Creature::Ghost: {
      p.MoveTo(-0.3f, 0.1f);
      p.CurveTo(-0.32f, 0.45f, -0.18f, 0.62f, 0, 0.62f);
      p.CurveTo(0.18f, 0.62f, 0.32f, 0.45f, 0.3f, 0.1f);
      for (int i = 0; i < 4; ++i) {  // wavy hem
        const float x0 = 0.3f - i * 0.15f;
        // Each pass makes one wave 0.15 wide, a dip and then a small rise. Four of them lead from
        // x = 0.3 to -0.3, exactly where the outline began, so a different count needs a different
        // width.
        p.CurveTo(x0 - 0.03f, 0.02f, x0 - 0.1f, 0.02f, x0 - 0.075f, 0.1f);
        p.CurveTo(x0 - 0.09f, 0.13f, x0 - 0.13f, 0.13f, x0 - 0.15f, 0.1f);
      }
      p.Close();
      p.FillRadial(-0.1f, 0.45f, 0.02f, 0.5f, k.light, C::WithAlpha(k.fill, 0.95f), true);
      p.Stroke(k.ink, kLine);
      break;
    }
    case Creature::Puffer: {
      // Tail and fins behind, spikes all round.
      p.Polygon({{-0.22f, 0.3f}, {-0.4f, 0.42f}, {-0.36f, 0.3f}, {-0.4f, 0.18f}});
      p.FillOutlined(k.dark, k.ink, kLine * 0.8f);
      for (int i = 0; i < 12; ++i) {
        // The spikes point at 15, 45, 75 degrees and so on. Each has its tip 0.34 from the centre
        // and its base at 0.24, widened by 0.03 at right angles to its direction. At 45 degrees
        // the tip is at about (0.24, 0.54). The bases lie inside the body's radius of 0.27, so the
        // circle drawn next covers them.
        const float a = (i * 30.0f + 15) * engine::Mathf::Deg2Rad;
        const float x = std::cos(a), y = std::sin(a);
        p.Polygon({{0.24f * x - 0.03f * y, 0.3f + 0.24f * y + 0.03f * x}, {0.34f * x, 0.3f + 0.34f * y},
                   {0.24f * x + 0.03f * y, 0.3f + 0.24f * y - 0.03f * x}});
      }
      p.FillOutlined(C::Lighten(k.fill, 0.6f), k.ink, kLine * 0.6f);
      p.Circle(0, 0.3f, 0.27f);
      FillBody(p, k, 0, 0.3f, 0.27f);
      for (float side : {-1.0f, 1.0f}) {
        p.Ellipse(side * 0.27f, 0.22f, 0.06f, 0.04f);
        p.FillOutlined(k.dark, k.ink, kLine * 0.6f);
      }
      break;
    }
    case Creature::Alien: {
      for (float side : {-1.0f, 1.0f}) {  // antennae
        // The antennae start below the top of the head, so the body painted later hides their
        // roots. With its knob each one reaches y = 0.78, under the upper bound of 0.9.
        p.MoveTo(side * 0.08f, 0.58f);
        p.CurveTo(side * 0.1f, 0.68f, side * 0.16f, 0.72f, side * 0.2f, 0.74f);
      }
      p.Stroke(k.ink, 0.03f);
      for (float side : {-1.0f, 1.0f}) {
        p.Circle(side * 0.2f, 0.74f, 0.04f);
        p.FillOutlined(s.accent, k.ink, kLine * 0.6f);
      }
      p.MoveTo(-0.14f, 0.04f);
      p.CurveTo(-0.2f, 0.18f, -0.32f, 0.28f, -0.3f, 0.42f);
      p.CurveTo(-0.28f, 0.58f, -0.14f, 0.62f, 0, 0.62f);
      p.CurveTo(0.14f, 0.62f, 0.28f, 0.58f, 0.3f, 0.42f);
      p.CurveTo(0.32f, 0.28f, 0.2f, 0.18f, 0.14f, 0.04f);
      p.Close();
      FillBody(p, k, 0, 0.36f, 0.3f);
      break;
    }
    case Creature::Bat: {
      // Wings and ears are painted before the round body, which then overlaps their inner ends.
      for (float side : {-1.0f, 1.0f}) {  // wings spread behind
        p.MoveTo(side * 0.16f, 0.42f);
        p.CurveTo(side * 0.3f, 0.52f, side * 0.42f, 0.5f, side * 0.48f, 0.44f);
        p.CurveTo(side * 0.44f, 0.34f, side * 0.42f, 0.3f, side * 0.44f, 0.22f);
        p.CurveTo(side * 0.38f, 0.26f, side * 0.34f, 0.24f, side * 0.3f, 0.18f);
        p.CurveTo(side * 0.26f, 0.24f, side * 0.22f, 0.24f, side * 0.18f, 0.2f);
        p.Close();
        p.FillOutlined(k.dark, k.ink, kLine * 0.8f);
      }
      for (float side : {-1.0f, 1.0f}) {  // ears
        p.Polygon({{side * 0.06f, 0.5f}, {side * 0.14f, 0.66f}, {side * 0.2f, 0.46f}});
        p.FillOutlined(k.fill, k.ink, kLine * 0.8f);
      }
      p.Circle(0, 0.3f, 0.25f);
      FillBody(p, k, 0, 0.3f, 0.25f);
      break;
    }
  }
}

// Side turns the gaze: -1 looks left, 1 looks right, and 0, used for special monsters, looks
// straight ahead. Everything hangs off eyeY, so moving the eyes moves the mouth too.
void Face(Painter& p, const Head& h, const Look& k, float side, bool special) {
  const Color white = C::Hex(0xFFFFFF);
  const float gaze = side * 0.026f;
  auto eye = [&](float x, float r) {
    p.Ellipse(x, h.eyeY, r * 0.9f, r);
    p.FillOutlined(white, k.ink, kLine * 0.7f);
    // The shift grows with the eye and keeps the pupil within the white. For r = 0.11 it is about
    // 0.038, and with the pupil's radius of 0.055 that makes 0.093, against a half width of 0.099.
    p.Circle(x + gaze * r / 0.075f, h.eyeY - 0.006f, r * 0.5f);
    p.Fill(special ? C::Hex(0xE0102A) : C::Hex(0x23152A));
    p.Circle(x + gaze * r / 0.075f - r * 0.18f, h.eyeY + r * 0.2f, r * 0.16f);
    p.Fill(white);
  };
  if (h.oneEye) {
    eye(0, 0.11f);
    // A single brow across the large eye, dipping in the middle for an angry look.
    p.MoveTo(-0.12f, h.eyeY + 0.14f);
    p.LineTo(0, h.eyeY + 0.1f);
    p.LineTo(0.12f, h.eyeY + 0.14f);
    p.Stroke(k.ink, 0.035f);
  } else {
    for (float sx : {-1.0f, 1.0f}) {
      eye(sx * h.eyeGap, 0.072f);
      // Angry brows slope down towards the nose.
      p.MoveTo(sx * (h.eyeGap + 0.075f), h.eyeY + 0.11f);
      p.LineTo(sx * (h.eyeGap - 0.05f), h.eyeY + 0.07f);
    }
    p.Stroke(k.ink, 0.035f);
  }
  // A grin with two fangs.
  const float my = h.eyeY - (h.oneEye ? 0.16f : 0.12f);
  // The mouth sits lower under a single eye, which reaches down 0.11 instead of 0.072, so that the
  // two do not overlap.
  p.MoveTo(-0.09f, my + 0.01f);
  p.CurveTo(-0.05f, my - 0.05f, 0.05f, my - 0.05f, 0.09f, my + 0.01f);
  p.Close();
  p.FillOutlined(C::Hex(0x5A1830), k.ink, kLine * 0.6f);
  for (float x : {-0.05f, 0.05f}) {
    p.Polygon({{x - 0.02f, my + 0.005f}, {x + 0.02f, my + 0.005f}, {x, my - 0.03f}});
    p.Fill(white);
  }
}

// The side arrow on the belly (a star on a special monster's).
void Belly(Painter& p, const Head& h, const Look& k, float side, bool special) {
  const float y = h.bellyY;
  // A special monster has side 0, which would squash the arrow into a vertical line, so it gets
  // the star and returns here.
  if (special) {
    p.Star(0, y, 0.075f, 0.032f, 5);
    p.FillOutlined(C::Hex(0xFFD93D), k.ink, kLine * 0.6f);
    return;
  }
  p.MoveTo(-0.035f * side, y + 0.055f);
  p.LineTo(0.04f * side, y);
  p.LineTo(-0.035f * side, y - 0.055f);
  p.Stroke(k.ink, 0.065f);
  // The arrow is traced twice: white at 0.035 over ink at 0.065 leaves a rim of 0.015 on each
  // side.
  p.MoveTo(-0.035f * side, y + 0.055f);
  p.LineTo(0.04f * side, y);
  p.LineTo(-0.035f * side, y - 0.055f);
  p.Stroke(C::Hex(0xFFFFFF), 0.035f);
}

void Crown(Painter& p, const Head& h, Color ink) {
  // The crown starts 0.03 below the top of the skull, so that it sits on the head without a gap.
  // On the ghost, the tallest head, its middle peak reaches 0.62 - 0.03 + 0.17 = 0.76, below the
  // upper bound of 0.9.
  const float y = h.crown - 0.03f, w = 0.16f;
  p.Polygon({{-w, y}, {w, y}, {w + 0.02f, y + 0.14f}, {w * 0.5f, y + 0.07f}, {0, y + 0.17f}, {-w * 0.5f, y + 0.07f},
             {-w - 0.02f, y + 0.14f}});
  p.FillLinear(0, y + 0.17f, 0, y, C::Hex(0xFFF08A), C::Hex(0xF2B01E), true);
  p.Stroke(ink, kLine * 0.8f);
  p.Circle(0, y + 0.05f, 0.028f);
  p.FillOutlined(C::Hex(0x3DD6FF), ink, 0.012f);
}

void Helmet(Painter& p, const Head& h, Color ink) {
  // The helmet is a little narrower than the skull and capped at 0.24. The widest skull in
  // Geometry, 0.26, gives 0.234, so the cap matters only for a wider one.
  const float hw = std::min(h.crownHalf * 0.9f, 0.24f), base = h.crown - 0.085f;
  p.MoveTo(-hw, base);
  p.CurveTo(-hw, base + 0.2f, hw, base + 0.2f, hw, base);
  p.Close();
  // A curve with both control points 0.2 up rises to three quarters of that, so the dome's top is
  // at base + 0.15, where the gradient begins.
  p.FillLinear(-hw, base + 0.15f, hw, base, C::Hex(0xEEF2F6), C::Hex(0x8C96A3), true);
  p.Stroke(ink, kLine);
  p.RoundRect(-hw - 0.02f, base - 0.035f, 2 * hw + 0.04f, 0.055f, 0.025f);
  p.FillOutlined(C::Hex(0xA9B3BF), ink, kLine * 0.8f);
  for (float x : {-hw * 0.6f, 0.0f, hw * 0.6f}) p.Circle(x, base - 0.008f, 0.013f);
  p.Fill(C::Hex(0x5C6470));
  p.Ellipse(-hw * 0.4f, base + 0.1f, hw * 0.22f, 0.025f);
  p.Fill(C::WithAlpha(C::Hex(0xFFFFFF), 0.7f));
}

// The scale is an argument because the shadow is painted without a scaled painter. The fade is
// round, with the ellipse's half width as its radius: it reaches zero at the left and right ends
// but not at the upper and lower edges.
void Shadow(Painter& p, float scale) {
  p.Ellipse(0, 0.01f, 0.3f * scale, 0.085f * scale);
  p.FillRadial(0, 0.01f, 0.0f, 0.3f * scale, C::WithAlpha(C::Hex(0x000000), 0.32f), C::WithAlpha(C::Hex(0x000000), 0.0f));
}

}  // namespace

MonsterArt::Sprites MonsterArt::Monster(int theme, Kind kind) {
  const ThemeStyle& s = ThemeStyle::Get(theme);
  const bool special = kind == Kind::Special;
  // The sign that mirrors horn, gaze and arrow; a special monster belongs to neither side and gets
  // 0.
  const float side = kind == Kind::Right ? 1.0f : kind == Kind::Left ? -1.0f : 0.0f;
  const float scale = kMonsterScale * (special ? kSpecialScale : 1.0f);
  const Color fill = special ? s.special : kind == Kind::Right ? s.right : s.left;
  const Look k{fill, C::Lighten(fill, 0.4f), C::Darken(fill, 0.3f), s.outline};
  const Head h = Geometry(s.creature);
  // The bounds grow with the figure, so nothing is cut off when it is enlarged: a special monster
  // gets about 0.83 to each side and 1.21 upwards.
  const float x0 = -0.62f * scale, x1 = 0.62f * scale, y0 = -0.08f * scale, y1 = 0.9f * scale;
  const std::string name = "Monster" + std::to_string(theme) + (special ? "S" : side > 0 ? "R" : "L");

  Sprites out;
  {
    Painter p(x0, y0, x1, y1);
    Shadow(p, scale);
    out.shadow = p.Sprite(name + "_Shadow");
  }
  {
    Painter p(x0, y0, x1, y1);
    // Must come before any drawing, since the helpers work in unscaled units while the bounds are
    // already scaled.
    p.Scale(scale, scale);
    const Color horn = special ? C::Hex(0xFFD23D) : C::Hex(0xFFF1D0);
    if (special) {
      Horn(p, h, 1, horn, k.ink);
      Horn(p, h, -1, horn, k.ink);
    } else {
      // An ordinary monster has one horn, on its own side, as a further cue besides colour and
      // arrow. Horns come before the creature, so the body covers their bases.
      Horn(p, h, side, horn, k.ink);
    }
    DrawCreature(p, s.creature, k, s);
    if (h.feet) Feet(p, k);
    // Gloss on the upper left of the body.
    p.Ellipse(-0.13f, h.eyeY + 0.13f, 0.06f, 0.035f);
    p.Fill(C::WithAlpha(C::Hex(0xFFFFFF), 0.45f));
    Face(p, h, k, side, special);
    Belly(p, h, k, side, special);
    // Last, so that it lies over the head and horns.
    if (special) Crown(p, h, k.ink);
    out.body = p.Sprite(name + "_Body");
  }
  // Only ordinary monsters get an overlay, the helmet. A special one wears its crown as part of
  // the body, and its overlay is left unset.
  if (!special) {
    Painter p(x0, y0, x1, y1);
    p.Scale(scale, scale);
    Helmet(p, h, k.ink);
    out.overlay = p.Sprite(name + "_Marker");
  }
  return out;
}

namespace {

// Paints a pale round badge at the given centre and the reward's picture on it. Offsets are
// relative to that centre, so the sign can be moved as a whole.
void RewardSign(Painter& p, int reward, float cx, float cy) {
  const Color white = C::Hex(0xFFFFFF);
  p.Circle(cx, cy, 0.17f);
  p.FillRadial(cx - 0.05f, cy + 0.06f, 0.01f, 0.2f, white, C::Hex(0xDDF1FF), true);
  p.Stroke(C::Hex(0x6A8CA8), 0.018f);
  switch (reward) {
    case 0: {  // double score: "x2" on a coin
      p.Circle(cx, cy, 0.12f);
      p.FillOutlined(C::Hex(0xFFC93D), C::Hex(0xB57A12), 0.016f);
      p.MoveTo(cx - 0.075f, cy + 0.035f);
      p.LineTo(cx - 0.025f, cy - 0.035f);
      p.MoveTo(cx - 0.025f, cy + 0.035f);
      p.LineTo(cx - 0.075f, cy - 0.035f);
      p.MoveTo(cx + 0.0f, cy + 0.04f);
      p.CurveTo(cx + 0.02f, cy + 0.075f, cx + 0.08f, cy + 0.07f, cx + 0.075f, cy + 0.03f);
      p.CurveTo(cx + 0.07f, cy + 0.0f, cx + 0.01f, cy - 0.02f, cx + 0.0f, cy - 0.045f);
      p.LineTo(cx + 0.08f, cy - 0.045f);
      p.Stroke(C::Hex(0x7A4A06), 0.024f);
      break;
    }
    case 1: {  // extra heart
      p.MoveTo(cx, cy - 0.09f);
      p.CurveTo(cx - 0.16f, cy + 0.0f, cx - 0.08f, cy + 0.13f, cx, cy + 0.05f);
      p.CurveTo(cx + 0.08f, cy + 0.13f, cx + 0.16f, cy + 0.0f, cx, cy - 0.09f);
      p.Close();
      p.FillOutlined(C::Hex(0xFF3B5C), C::Hex(0x8A1028), 0.016f);
      break;
    }
    case 2: {  // auto run: chevrons climbing the path
      for (float dy : {-0.05f, 0.03f}) {
        p.MoveTo(cx - 0.08f, cy + dy - 0.03f);
        p.LineTo(cx, cy + dy + 0.05f);
        p.LineTo(cx + 0.08f, cy + dy - 0.03f);
      }
      p.Stroke(C::Hex(0x1E7A3A), 0.06f);
      // The chevrons are traced again for the lighter line, which leaves 0.014 of dark green on
      // each side.
      for (float dy : {-0.05f, 0.03f}) {
        p.MoveTo(cx - 0.08f, cy + dy - 0.03f);
        p.LineTo(cx, cy + dy + 0.05f);
        p.LineTo(cx + 0.08f, cy + dy - 0.03f);
      }
      p.Stroke(C::Hex(0x4BE07A), 0.032f);
      break;
    }
    case 3: {  // one side: a lightning bolt, every monster falls in one blow
      p.Polygon({{cx + 0.03f, cy + 0.12f}, {cx - 0.07f, cy - 0.01f}, {cx - 0.005f, cy - 0.01f}, {cx - 0.03f, cy - 0.12f},
                 {cx + 0.07f, cy + 0.02f}, {cx + 0.005f, cy + 0.02f}});
      p.FillOutlined(C::Hex(0xFFE03D), C::Hex(0xB05A00), 0.016f);
      break;
    }
    // Any number outside 0 to 3, negative ones included, also shows the shield.
    default: {  // shield
      p.MoveTo(cx, cy + 0.11f);
      p.CurveTo(cx + 0.05f, cy + 0.09f, cx + 0.09f, cy + 0.09f, cx + 0.1f, cy + 0.08f);
      p.CurveTo(cx + 0.1f, cy - 0.02f, cx + 0.06f, cy - 0.08f, cx, cy - 0.12f);
      p.CurveTo(cx - 0.06f, cy - 0.08f, cx - 0.1f, cy - 0.02f, cx - 0.1f, cy + 0.08f);
      p.CurveTo(cx - 0.09f, cy + 0.09f, cx - 0.05f, cy + 0.09f, cx, cy + 0.11f);
      p.Close();
      p.FillLinear(cx, cy + 0.1f, cx, cy - 0.12f, C::Hex(0x7CC8FF), C::Hex(0x2A6FE0), true);
      p.Stroke(C::Hex(0x143A80), 0.016f);
      p.MoveTo(cx, cy + 0.07f);
      p.LineTo(cx, cy - 0.08f);
      p.Stroke(C::WithAlpha(white, 0.8f), 0.02f);
      break;
    }
  }
}

}  // namespace

// The reward changes only the sign and the sprite names; box and shadow look the same for all, so
// a new reward needs a new case in RewardSign and nothing here.
MonsterArt::Sprites MonsterArt::Chest(int reward) {
  const Color ink = C::Hex(0x3A2418);
  const Color wood = C::Hex(0x99602F), woodDark = C::Hex(0x6E421F), gold = C::Hex(0xFFC93D);
  const float x0 = -0.45f, x1 = 0.45f, y0 = -0.08f, y1 = 1.02f;
  const std::string name = "Chest" + std::to_string(reward);
  Sprites out;
  {
    Painter p(x0, y0, x1, y1);
    // Close to the largest shadow that fits: its lower edge is at 0.01 - 0.085 * 1.05 = -0.079,
    // just inside the bound of -0.08.
    Shadow(p, 1.05f);
    out.shadow = p.Sprite(name + "_Shadow");
  }
  {
    Painter p(x0, y0, x1, y1);
    // Box.
    p.RoundRect(-0.28f, 0.03f, 0.56f, 0.27f, 0.04f);
    p.FillLinear(0, 0.3f, 0, 0.03f, wood, woodDark, true);
    p.Stroke(ink, kLine);
    // Lid, slightly wider, domed.
    p.MoveTo(-0.3f, 0.28f);
    p.CurveTo(-0.3f, 0.47f, 0.3f, 0.47f, 0.3f, 0.28f);
    p.Close();
    p.FillLinear(0, 0.46f, 0, 0.28f, C::Lighten(wood, 0.15f), wood, true);
    p.Stroke(ink, kLine);
    // Planks and bands.
    p.MoveTo(-0.27f, 0.17f);
    p.LineTo(0.27f, 0.17f);
    p.Stroke(C::WithAlpha(woodDark, 0.8f), 0.012f);
    for (float x : {-0.19f, 0.19f}) {
      p.MoveTo(x, 0.04f);
      p.LineTo(x, 0.29f);
      p.CurveTo(x, 0.37f, x * 0.95f, 0.42f, x * 0.9f, 0.43f);
    }
    // Both bands are one path, inked wide and then covered in narrower gold, which leaves a rim of
    // 0.0125.
    p.StrokeKeep(ink, 0.06f);
    p.Stroke(gold, 0.035f);
    // This band covers the joint, where the lid's base at 0.28 overlaps the box's top at 0.3.
    p.MoveTo(-0.3f, 0.285f);
    p.LineTo(0.3f, 0.285f);
    p.StrokeKeep(ink, 0.05f);
    p.Stroke(gold, 0.026f);
    // Lock.
    p.RoundRect(-0.055f, 0.17f, 0.11f, 0.13f, 0.025f);
    p.FillOutlined(gold, ink, kLine * 0.7f);
    p.Circle(0, 0.245f, 0.018f);
    p.Polygon({{-0.012f, 0.24f}, {0.012f, 0.24f}, {0.006f, 0.2f}, {-0.006f, 0.2f}});
    p.Fill(ink);
    // Glints say there is something good inside.
    p.Star(0.22f, 0.44f, 0.05f, 0.012f, 4);
    p.Fill(C::Hex(0xFFFFFF));
    out.body = p.Sprite(name + "_Body");
  }
  {
    Painter p(x0, y0, x1, y1);
    // The badge spans 0.59 to 0.93 in height: clear of the glint, which ends at 0.49, and below
    // the upper bound of 1.02.
    RewardSign(p, reward, 0, 0.76f);
    out.overlay = p.Sprite(name + "_Sign");
  }
  return out;
}

}  // namespace content
