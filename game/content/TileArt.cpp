/*
 * Paints the isometric floor tiles, the block base beneath them and a piece of scenery for each
 * theme, as vector shapes turned into sprites. Colours come from ThemeStyle, and its floor or
 * scenery kind selects the drawing code. Shapes are painted back to front: side faces and their
 * details, then the top face with its pattern clipped to the diamond, then edge lines. Helpers
 * such as Diamond, LeftFace, RightFace and Taper only lay a path, which the caller must fill,
 * stroke or clip before starting another. Tiles and blocks scatter their details with a Dice
 * seeded from the theme.
 */
#include "game/content/TileArt.h"

#include <cmath>

#include "game/content/ColorMath.h"
#include "game/content/ContentNames.h"
#include "game/content/Dice.h"
#include "game/content/Painter.h"
#include "game/content/ThemeStyle.h"

namespace content {
namespace {

using C = ColorMath;
using Color = engine::Color;
using V2 = engine::Vector2;
using Floor = ThemeStyle::Floor;

constexpr float kHalfW = kTileWidth / 2;
constexpr float kHalfH = kTileHeight / 2;
// Faces are drawn a pixel larger than the grid so that neighbours close without a seam.
constexpr float kBleed = 1.0f / kPixelsPerUnit;

// A point of a diamond's square grid: u runs towards the north-east corner, v towards the
// north-west one, both from -0.5 to 0.5 across a diamond of half size (hw, hh).
V2 Iso(float u, float v, float hw = kHalfW, float hh = kHalfH) {
  // For example (0.5, 0.5) is the top corner (0, hh) and (0.5, -0.5) the right corner (hw, 0).
  // Lines of constant u or v run parallel to the diamond's edges.
  return {(u - v) * hw, (u + v) * hh};
}

void Diamond(Painter& p, float hw, float hh, float cy = 0) {
  p.Polygon({{0, cy + hh}, {hw, cy}, {0, cy - hh}, {-hw, cy}});
}

// The two side faces below a diamond's lower edges, depth d.
void LeftFace(Painter& p, float hw, float hh, float d) {
  // Shares its upper edge with the diamond's lower left edge and drops it straight down by d.
  p.Polygon({{-hw, 0}, {0, -hh}, {0, -hh - d}, {-hw, -d}});
}
void RightFace(Painter& p, float hw, float hh, float d) {
  p.Polygon({{0, -hh}, {hw, 0}, {hw, -d}, {0, -hh - d}});
}

// A band hanging from the top of both side faces, with a wavy lower edge (grass, snow, icing).
void HangingLip(Painter& p, float hw, float hh, float depth, Color c, Dice& dice, float drip) {
  // The path goes along the diamond's two lower edges to the right corner, then back to the left
  // in ten steps. Even points hang lower by a random drip and odd ones stay at depth, which makes
  // the waves.
  const int n = 10;
  p.MoveTo(-hw, 0);
  p.LineTo(0, -hh);
  p.LineTo(hw, 0);
  for (int i = n; i >= 0; --i) {
    const float t = static_cast<float>(i) / n;  // 1 at the right corner, 0 at the left one
    const float x = -hw + 2 * hw * t;
    // The height of the diamond's lower edge at x: -hh in the middle, 0 at both corners.
    const float yEdge = -hh + std::fabs(x) / hw * hh;
    const float len = depth + (i % 2 == 0 ? dice.Range(0, drip) : 0.0f);
    p.LineTo(x, yEdge - len);
  }
  p.Close();
  p.Fill(c);
}

// Three blades in one path and one stroke. The line width scales with s too, so a larger tuft
// keeps its look.
void GrassTuft(Painter& p, V2 at, Color c, float s = 1) {
  p.MoveTo(at.x - 0.028f * s, at.y);
  p.LineTo(at.x - 0.045f * s, at.y + 0.045f * s);
  p.MoveTo(at.x, at.y);
  p.LineTo(at.x + 0.004f * s, at.y + 0.062f * s);
  p.MoveTo(at.x + 0.028f * s, at.y);
  p.LineTo(at.x + 0.048f * s, at.y + 0.042f * s);
  p.Stroke(c, 0.016f * s);
}

// Petals sit 72 degrees apart on a flattened ring, so that the flower seems to lie on the tilted
// ground. The heart is painted last, over their inner ends.
void Flower(Painter& p, V2 at, Color petals) {
  for (int i = 0; i < 5; ++i) {
    const float a = i * 72.0f * engine::Mathf::Deg2Rad;
    p.Ellipse(at.x + 0.022f * std::cos(a), at.y + 0.012f * std::sin(a), 0.018f, 0.011f);
  }
  p.Fill(petals);
  p.Ellipse(at.x, at.y, 0.012f, 0.008f);
  p.Fill(C::Hex(0xFF9F1A));
}

void Sparkle(Painter& p, V2 at, float r, Color c) {
  p.Star(at.x, at.y, r, r * 0.22f, 4);
  p.Fill(c);
}

// Expects the caller to have clipped to the top face, so shapes may overrun its edge. Parity must
// be 0 or 1, as it indexes s.top; it also varies the pattern so that neighbouring tiles differ.
void DrawFloorPattern(Painter& p, const ThemeStyle& s, int parity, Dice& dice) {
  const float hw = kHalfW, hh = kHalfH;
  switch (s.floor) {
    case Floor::Grass: {
      for (int i = 0; i < 4; ++i)
        GrassTuft(p, Iso(dice.Range(-0.32f, 0.32f), dice.Range(-0.32f, 0.32f)), s.detail);
      if (parity == 0) Flower(p, Iso(dice.Range(-0.2f, 0.2f), dice.Range(-0.2f, 0.2f)), s.detail2);
      break;
    }
    case Floor::Sand: {
      // The grains gather in one path and are filled once, so overlapping ones do not build up a
      // darker spot.
      for (int i = 0; i < 16; ++i) {
        V2 at = Iso(dice.Range(-0.42f, 0.42f), dice.Range(-0.42f, 0.42f));
        p.Ellipse(at.x, at.y, 0.012f, 0.007f);
      }
      p.Fill(C::WithAlpha(s.detail, 0.8f));
      if (parity == 1) {
        V2 at = Iso(0.1f, -0.12f);
        // A shell: a fan from its hinge over an arc from 20 to 160 degrees. The ribs at 40, 73,
        // 106 and 139 degrees stop just short of the rim, 0.05 against 0.055.
        p.MoveTo(at.x, at.y - 0.03f);
        p.Arc(at.x, at.y - 0.03f, 0.055f, 20, 160);
        p.Close();
        p.FillOutlined(s.detail2, C::Darken(s.detail2, 0.3f), 0.008f);
        for (int k = 0; k < 4; ++k) {
          const float a = (40 + k * 33) * engine::Mathf::Deg2Rad;
          p.MoveTo(at.x, at.y - 0.03f);
          p.LineTo(at.x + 0.05f * std::cos(a), at.y - 0.03f + 0.05f * std::sin(a));
        }
        p.Stroke(C::Darken(s.detail2, 0.3f), 0.006f);
      }
      break;
    }
    case Floor::Ice: {
      // Light streaks along the face and a glint.
      for (int k = 0; k < 2; ++k) {
        // Parity 0 puts the streaks at v = -0.18 and -0.02, parity 1 at -0.12 and 0.04. The second
        // one is thinner and fainter.
        const float v = -0.18f + k * 0.16f + parity * 0.06f;
        V2 a = Iso(-0.38f, v), b = Iso(0.3f, v);
        p.MoveTo(a.x, a.y);
        p.LineTo(b.x, b.y);
        p.Stroke(C::WithAlpha(s.detail, 0.55f - 0.2f * k), 0.035f - 0.012f * k);
      }
      if (parity == 0) Sparkle(p, Iso(0.28f, 0.2f), 0.05f, C::WithAlpha(s.detail, 0.9f));
      break;
    }
    case Floor::Basalt: {
      V2 pt = Iso(dice.Range(-0.45f, -0.3f), dice.Range(-0.3f, 0.3f));
      p.MoveTo(pt.x, pt.y);
      for (int k = 0; k < 4; ++k) {
        pt = {pt.x + dice.Range(0.12f, 0.2f), pt.y + dice.Range(-0.07f, 0.07f)};
        pt.y = std::clamp(pt.y, -hh * (1 - std::fabs(pt.x) / hw) + 0.03f, hh * (1 - std::fabs(pt.x) / hw) - 0.03f);
        p.LineTo(pt.x, pt.y);
      }
      // The crack is random and a stroke uses up the path, so a copy is kept and laid again for
      // each pass: a wide faint glow, the body, then a thin bright core. Cairo leaves freeing the
      // copy to the caller.
      cairo_path_t* crack = cairo_copy_path(p.cr());
      p.Stroke(C::WithAlpha(s.detail, 0.45f), 0.05f);
      cairo_append_path(p.cr(), crack);
      p.Stroke(s.detail, 0.022f);
      cairo_append_path(p.cr(), crack);
      p.Stroke(s.detail2, 0.008f);
      cairo_path_destroy(crack);
      break;
    }
    case Floor::Frosting: {
      const Color colours[4] = {s.detail, s.detail2, s.accent, C::Hex(0x8CE36B)};
      for (int i = 0; i < 7; ++i) {
        V2 at = Iso(dice.Range(-0.34f, 0.34f), dice.Range(-0.34f, 0.34f));
        // The turn applies only while the sprinkle's path is laid. Cairo keeps path points already
        // transformed, so filling after Restore still paints it in place.
        p.Save();
        p.Translate(at.x, at.y);
        p.RotateDeg(dice.Range(0, 180));
        p.RoundRect(-0.024f, -0.007f, 0.048f, 0.014f, 0.007f);
        p.Restore();
        p.Fill(colours[i % 4]);
      }
      // Gloss on the icing.
      p.Ellipse(-0.16f, 0.07f, 0.12f, 0.04f);
      p.Fill(C::WithAlpha(C::Hex(0xFFFFFF), 0.35f));
      break;
    }
    case Floor::Neon: {
      Diamond(p, hw * 0.72f, hh * 0.72f);
      // The same outline is stroked twice, first wide and faint as the glow and then thin and
      // solid; StrokeKeep leaves the path for the second pass. Parity swaps the two neon colours.
      p.StrokeKeep(C::WithAlpha(parity == 0 ? s.detail : s.baseLayer, 0.25f), 0.06f);
      p.Stroke(parity == 0 ? s.detail : s.baseLayer, 0.016f);
      if (parity == 1) {
        p.Ellipse(0, 0, 0.04f, 0.02f);
        p.Fill(s.detail2);
      }
      break;
    }
    case Floor::Planks: {
      const Color groove = C::Darken(s.top[parity], 0.3f);
      // Two grooves at -1/6 and 1/6 make three planks. Parity swaps u and v, so planks on
      // neighbouring tiles run crosswise.
      for (int k = 1; k < 3; ++k) {
        const float t = -0.5f + k / 3.0f;
        V2 a = parity == 0 ? Iso(t, -0.5f) : Iso(-0.5f, t);
        V2 b = parity == 0 ? Iso(t, 0.5f) : Iso(0.5f, t);
        p.MoveTo(a.x, a.y);
        p.LineTo(b.x, b.y);
      }
      p.Stroke(groove, 0.014f);
      for (int k = 0; k < 3; ++k) {  // grain
        // Grain stays near the middle of its plank: the shift of at most 0.05 is well under the
        // plank's half width of 1/6, so it never meets a groove.
        const float t = -0.5f + (k + 0.5f) / 3.0f + dice.Range(-0.05f, 0.05f);
        const float a0 = dice.Range(-0.4f, -0.1f), a1 = dice.Range(0.05f, 0.4f);
        V2 a = parity == 0 ? Iso(t, a0) : Iso(a0, t);
        V2 b = parity == 0 ? Iso(t, a1) : Iso(a1, t);
        p.MoveTo(a.x, a.y);
        p.LineTo(b.x, b.y);
      }
      p.Stroke(C::WithAlpha(s.detail, 0.8f), 0.007f);
      // Two nails per plank, near its ends, on the centre lines -1/3, 0 and 1/3.
      for (int k = 0; k < 3; ++k)
        for (float e : {-0.42f, 0.42f}) {
          const float t = -0.5f + (k + 0.5f) / 3.0f;
          V2 at = parity == 0 ? Iso(t, e) : Iso(e, t);
          p.Circle(at.x, at.y, 0.011f);
        }
      p.Fill(s.detail2);
      break;
    }
    case Floor::Crystal: {
      // The facets meet slightly above the centre. The upper left one is lightened and the lower
      // right one darkened; the other two keep the face's own colour, which reads as a cut stone.
      const V2 c{0, 0.015f};
      p.Polygon({{-hw, 0}, {0, hh}, c});
      p.Fill(C::WithAlpha(s.detail, 0.35f));
      p.Polygon({{hw, 0}, {0, -hh}, c});
      p.Fill(C::WithAlpha(C::Darken(s.top[parity], 0.4f), 0.35f));
      p.MoveTo(-hw, 0);
      p.LineTo(c.x, c.y);
      p.LineTo(hw, 0);
      p.MoveTo(0, hh);
      p.LineTo(c.x, c.y);
      p.LineTo(0, -hh);
      p.Stroke(C::WithAlpha(s.detail, 0.6f), 0.008f);
      if (parity == 0) Sparkle(p, Iso(0.22f, 0.25f), 0.045f, s.detail);
      break;
    }
    case Floor::Bricks: {
      const Color groove = C::Darken(s.top[parity], 0.28f);
      for (int r = 1; r < 3; ++r) {
        const float v = -0.5f + r / 3.0f;
        V2 a = Iso(-0.5f, v), b = Iso(0.5f, v);
        p.MoveTo(a.x, a.y);
        p.LineTo(b.x, b.y);
      }
      for (int r = 0; r < 3; ++r) {
        const float v0 = -0.5f + r / 3.0f, v1 = v0 + 1 / 3.0f;
        // Rows alternate between joints at -0.17 and 0.33 and one joint half way between them at
        // 0.08. The single joint is listed twice so that both rows have the same array size.
        const float joints[2][2] = {{-0.17f, 0.33f}, {0.08f, 0.08f}};
        // Parity flips which rows get the two joints: rows 0 and 2 on parity 0, row 1 on parity 1.
        for (float u : joints[r % 2 == parity ? 0 : 1]) {
          V2 a = Iso(u, v0), b = Iso(u, v1);
          p.MoveTo(a.x, a.y);
          p.LineTo(b.x, b.y);
        }
      }
      p.Stroke(groove, 0.012f);
      if (parity == 1) {
        V2 at = Iso(-0.3f, 0.32f);
        p.Ellipse(at.x, at.y, 0.07f, 0.03f);
        p.Ellipse(at.x + 0.05f, at.y - 0.02f, 0.05f, 0.022f);
        p.Fill(C::WithAlpha(s.detail2, 0.85f));
      }
      break;
    }
  }
}

// Details on the side faces: layers, lips and drips.
void DrawSideDetails(Painter& p, const ThemeStyle& s, int parity, Dice& dice) {
  // Must match the enlarged sizes in Tile, or lips and lines would miss the faces' edges. Tile
  // calls this before DrawFloorPattern with the same dice, so a draw added here also shifts the
  // pattern on top.
  const float hw = kHalfW + kBleed, hh = kHalfH + kBleed / 2, d = kTileDepth;
  switch (s.floor) {
    case Floor::Grass:
      HangingLip(p, hw, hh, 0.045f, C::Darken(s.top[parity], 0.12f), dice, 0.03f);
      break;
    case Floor::Ice:
      HangingLip(p, hw, hh, 0.035f, C::Hex(0xF4FBFF), dice, 0.06f);
      break;
    case Floor::Frosting:
      HangingLip(p, hw, hh, 0.04f, C::Darken(s.top[parity], 0.06f), dice, 0.09f);
      break;
    case Floor::Sand:
    case Floor::Bricks:
    case Floor::Planks: {
      // One layer line across both faces.
      const float y = s.floor == Floor::Planks ? -0.09f : -0.12f;
      p.MoveTo(-hw, y);
      p.LineTo(0, -hh + y);
      p.LineTo(hw, y);
      p.Stroke(C::WithAlpha(C::Darken(s.sideLeft, 0.3f), 0.7f), 0.012f);
      break;
    }
    case Floor::Neon:
      // Follows the lower edges of both faces, raised by 0.02 so that the line lies on the faces.
      p.MoveTo(-hw, -d + 0.02f);
      p.LineTo(0, -hh - d + 0.02f);
      p.LineTo(hw, -d + 0.02f);
      p.Stroke(C::WithAlpha(s.detail, 0.8f), 0.012f);
      break;
    case Floor::Basalt:
      for (int i = 0; i < 2; ++i) {
        const float x = dice.Range(-0.4f, 0.4f);
        // Measured down from the face's upper edge at this x, so that the embers follow the slant
        // of the faces.
        p.Circle(x, -hh + std::fabs(x) / hw * hh - dice.Range(0.07f, 0.17f), 0.014f);
      }
      p.Fill(C::WithAlpha(s.detail, 0.9f));
      break;
    case Floor::Crystal:
      for (float x : {-0.25f, 0.25f}) {
        const float top = -hh + std::fabs(x) / hw * hh;
        p.MoveTo(x, top);
        p.LineTo(x, top - d);
      }
      p.Stroke(C::WithAlpha(s.detail, 0.35f), 0.01f);
      break;
  }
}

}  // namespace

std::shared_ptr<engine::Sprite> TileArt::Tile(int theme, int parity) {
  const ThemeStyle& s = ThemeStyle::Get(theme);
  // Any value other than 1 counts as 0, which keeps the later indexing of s.top in range.
  parity = parity == 1 ? 1 : 0;
  // Gives the tiles different seeds: theme 2 with parity 1 gets 62 + 7 + 1 = 70.
  Dice dice(static_cast<std::uint32_t>(theme * 31 + parity * 7 + 1));
  const float hw = kHalfW + kBleed, hh = kHalfH + kBleed / 2, d = kTileDepth;
  // The canvas reaches slightly past the diamond, and 0.12 further below the side faces.
  Painter p(-kHalfW - 0.02f, -kHalfH - d - 0.12f, kHalfW + 0.02f, kHalfH + 0.03f);

  // The side faces and their details go first, so that the top face is painted over whatever
  // reaches above its lower edges.
  LeftFace(p, hw, hh, d);
  p.FillLinear(0, 0, 0, -hh - d, s.sideLeft, C::Darken(s.sideLeft, 0.18f));
  RightFace(p, hw, hh, d);
  p.FillLinear(0, 0, 0, -hh - d, s.sideRight, C::Darken(s.sideRight, 0.18f));
  DrawSideDetails(p, s, parity, dice);

  Diamond(p, hw, hh);
  p.FillLinear(0, hh, 0, -hh, C::Lighten(s.top[parity], 0.12f), s.top[parity]);
  // The clip lasts only until Restore; the edge lines after it run along the border and would
  // otherwise lose their outer half.
  p.Save();
  Diamond(p, hw, hh);
  p.Clip();
  DrawFloorPattern(p, s, parity, dice);
  p.Restore();
  // The far edges catch the light; the near edges are a crisp darker line.
  p.MoveTo(-hw + 0.01f, 0.003f);
  p.LineTo(0, hh - 0.006f);
  p.LineTo(hw - 0.01f, 0.003f);
  p.Stroke(C::WithAlpha(s.rim, 0.8f), 0.014f);
  p.MoveTo(-hw, 0);
  p.LineTo(0, -hh);
  p.LineTo(hw, 0);
  p.Stroke(C::WithAlpha(C::Darken(s.top[parity], 0.35f), 0.6f), 0.008f);
  // Names have the form Tile2_1 for theme 2, parity 1, built from the arguments and not from the
  // style.
  return p.Sprite("Tile" + std::to_string(theme) + "_" + std::to_string(parity));
}

namespace {

// Underside shapes of the block base, below its two faces.
void Taper(Painter& p, float hw, float hh, float d, float depth, Dice& dice) {
  // Runs along the lower edges of the two faces and returns along a ragged underside. It leaves
  // the path open to use, because BlockDecoration fills it differently per floor and clips to it
  // for the waffle.
  const int n = 7;
  p.MoveTo(-hw, -d);
  p.LineTo(0, -hh - d);
  p.LineTo(hw, -d);
  for (int i = n; i >= 0; --i) {
    const float t = static_cast<float>(i) / n;
    const float x = -hw + 2 * hw * t;
    // 1 in the middle and 0 at the corners, with a full curve between: half way out it is still
    // about 0.67.
    const float shape = 1 - std::pow(std::fabs(x) / hw, 1.6f);
    // The random factor stays between 0.75 and 1, so the underside reaches at least three quarters
    // of its depth at these points.
    const float y = -d - hh * (1 - std::fabs(x) / hw) - depth * shape * dice.Range(0.75f, 1.0f);
    p.LineTo(x * 0.96f, y);
  }
  p.Close();
}

}  // namespace

std::shared_ptr<engine::Sprite> TileArt::BlockDecoration(int theme) {
  const ThemeStyle& s = ThemeStyle::Get(theme);
  Dice dice(static_cast<std::uint32_t>(theme * 97 + 5));
  // Three times a tile's half size, so the base spans a block of three by three tiles.
  const float hw = 3 * kHalfW, hh = 3 * kHalfH, d = 0.5f, depth = 1.0f;
  Painter p(-hw - 0.08f, -hh - d - depth - 0.35f, hw + 0.08f, hh + 0.05f);
  const Color under = C::Darken(s.baseLayer, 0.15f);

  // The underside first, then the two faces over it.
  Taper(p, hw, hh, d, depth, dice);
  // One of these cases must use up the path left by Taper, or it would join the left face's path
  // below.
  switch (s.floor) {
    case Floor::Frosting: {  // a waffle cone under the cake
      // The fill keeps the path because the clip needs it next; the lattice then shows only inside
      // the cone.
      p.FillKeep(C::Hex(0xE0A45C));
      p.Save();
      p.Clip();
      // Two sets of slanted lines cross each other. They start well beyond both sides, so the
      // clipped cone is covered to its edges.
      for (int k = -8; k <= 8; ++k) {
        p.MoveTo(k * 0.25f - 1.2f, -3);
        p.LineTo(k * 0.25f + 1.2f, 0);
        p.MoveTo(k * 0.25f + 1.2f, -3);
        p.LineTo(k * 0.25f - 1.2f, 0);
      }
      p.Stroke(C::Hex(0xB87A3A), 0.03f);
      p.Restore();
      break;
    }
    case Floor::Neon:
      p.FillLinear(0, -d, 0, -d - hh - depth, C::Hex(0x1E2036), C::Hex(0x121324));
      break;
    case Floor::Ice:
      p.FillLinear(0, -d, 0, -d - hh - depth, C::Mix(s.sideRight, s.baseLayer, 0.5f), C::Darken(s.baseLayer, 0.2f));
      break;
    default:
      p.FillLinear(0, -d, 0, -d - hh - depth, under, C::Darken(under, 0.35f));
      break;
  }

  LeftFace(p, hw, hh, d);
  p.FillLinear(0, 0, 0, -hh - d, s.baseLeft, C::Darken(s.baseLeft, 0.15f));
  RightFace(p, hw, hh, d);
  p.FillLinear(0, 0, 0, -hh - d, s.baseRight, C::Darken(s.baseRight, 0.15f));
  Diamond(p, hw, hh);
  p.Fill(C::Darken(s.top[1], 0.2f));

  // Holds for x from -hw to hw. It gives -hh in the middle and 0 at the corners, so details placed
  // from it follow both faces.
  auto faceY = [&](float x) { return -hh + std::fabs(x) / hw * hh; };  // top edge of the faces
  switch (s.floor) {
    case Floor::Grass: {  // stones in the earth, roots below
      for (int i = 0; i < 7; ++i) {
        const float x = dice.Range(-1.35f, 1.35f);
        // With a radius of at most 0.05 the stones stay above the face's lower edge at 0.5.
        const float y = faceY(x) - dice.Range(0.22f, 0.42f);
        p.Ellipse(x, y, dice.Range(0.05f, 0.09f), dice.Range(0.035f, 0.05f));
        p.FillOutlined(C::Hex(0xB9AFA0), C::Hex(0x6E6455), 0.012f);
      }
      for (int i = 0; i < 6; ++i) {
        const float x = dice.Range(-1.0f, 1.0f);
        // The same curve as in Taper but at 0.7 of the depth, just short of its smallest factor
        // 0.75, so that the roots start on the earth and hang out below it.
        float y = faceY(x) - d - (1 - std::pow(std::fabs(x) / hw, 1.6f)) * depth * 0.7f;
        p.MoveTo(x, y);
        p.CurveTo(x + 0.08f, y - 0.12f, x - 0.06f, y - 0.2f, x + 0.02f, y - dice.Range(0.25f, 0.4f));
      }
      p.Stroke(C::Hex(0x5A3A22), 0.022f);
      HangingLip(p, hw, hh, 0.07f, C::Darken(s.top[1], 0.1f), dice, 0.05f);
      break;
    }
    case Floor::Sand: {  // sandstone layers
      // Lines at 0.11 to 0.44 below the top edge, within the face depth of 0.5.
      for (int k = 1; k <= 4; ++k) {
        const float off = k * 0.11f;
        p.MoveTo(-hw, -off);
        p.LineTo(0, -hh - off);
        p.LineTo(hw, -off);
      }
      p.Stroke(C::WithAlpha(C::Darken(s.sideLeft, 0.25f), 0.6f), 0.03f);
      break;
    }
    case Floor::Ice: {  // icicles
      for (int i = 0; i < 9; ++i) {
        const float x = -1.35f + i * 0.34f + dice.Range(-0.05f, 0.05f);
        // Begins 0.02 above the face's lower edge, so that no gap shows between ice and block.
        const float y = faceY(x) - d + 0.02f;
        const float len = dice.Range(0.18f, 0.45f);
        p.Polygon({{x - 0.06f, y}, {x + 0.06f, y}, {x + 0.005f, y - len}});
        p.FillOutlined(C::Hex(0xE9F8FF), C::Hex(0x8FC3E8), 0.01f);
      }
      // Drawn after the icicles so that the snow lies over the faces in front.
      HangingLip(p, hw, hh, 0.06f, C::Hex(0xF4FBFF), dice, 0.08f);
      break;
    }
    case Floor::Basalt: {  // lava falls down the faces
      for (int i = 0; i < 4; ++i) {
        const float x = -1.2f + i * 0.8f + dice.Range(-0.1f, 0.1f);
        const float y = faceY(x);
        // Longer than the face is deep, so the lava runs on 0.2 to 0.6 below its lower edge.
        const float len = d + dice.Range(0.2f, 0.6f);
        p.RoundRect(x - 0.05f, y - len, 0.1f, len, 0.05f);
        // The fill keeps the path for a wide faint stroke, and together they form the glow. The
        // core is half as wide and drawn on top.
        p.FillKeep(C::WithAlpha(s.detail, 0.35f));
        p.Stroke(C::WithAlpha(s.detail, 0.25f), 0.06f);
        p.RoundRect(x - 0.025f, y - len + 0.02f, 0.05f, len - 0.02f, 0.025f);
        p.Fill(s.detail2);
      }
      break;
    }
    case Floor::Frosting: {  // cream layer and drips on the sponge
      for (float off : {0.2f, 0.36f}) {
        p.MoveTo(-hw, -off);
        p.LineTo(0, -hh - off);
        p.LineTo(hw, -off);
      }
      p.Stroke(s.baseLayer, 0.06f);
      // After the cream lines on purpose: drips of up to 0.26 may run over the first line at 0.2.
      HangingLip(p, hw, hh, 0.08f, C::Darken(s.top[0], 0.05f), dice, 0.18f);
      break;
    }
    case Floor::Neon: {  // windows of a city below
      for (int i = 0; i < 14; ++i) {
        const float x = dice.Range(-1.3f, 1.3f);
        const float y = faceY(x) - dice.Range(0.12f, 0.42f);
        p.RoundRect(x - 0.035f, y - 0.03f, 0.07f, 0.06f, 0.01f);
        // Windows are filled one by one because the colours mix: 5 of the 14 take baseLayer, the
        // rest detail2.
        p.Fill(i % 3 == 0 ? s.baseLayer : s.detail2);
      }
      p.MoveTo(-hw, -d + 0.03f);
      p.LineTo(0, -hh - d + 0.03f);
      p.LineTo(hw, -d + 0.03f);
      p.StrokeKeep(C::WithAlpha(s.detail, 0.3f), 0.07f);
      p.Stroke(s.detail, 0.02f);
      break;
    }
    case Floor::Planks: {  // posts down into the water
      for (float x : {-1.1f, -0.45f, 0.45f, 1.1f}) {
        const float y = faceY(x) - d;
        // The post is 0.92 tall but reaches only 0.9 below the face, so its top overlaps the face
        // by 0.02.
        p.RoundRect(x - 0.07f, y - 0.9f, 0.14f, 0.92f, 0.03f);
        p.FillOutlined(s.sideRight, C::Darken(s.sideRight, 0.4f), 0.015f);
      }
      for (int k = 0; k < 3; ++k) {
        // Three wave lines at -1.7, -1.8 and -1.9, drawn after the posts so that the water passes
        // in front. Twelve curves of 0.25 lead from -1.5 to 1.5, each starting where the last one
        // ended.
        const float y = -1.7f - k * 0.1f;
        p.MoveTo(-1.5f, y);
        for (int i = 0; i < 12; ++i)
          p.CurveTo(-1.5f + i * 0.25f + 0.06f, y + 0.05f, -1.5f + i * 0.25f + 0.19f, y + 0.05f, -1.5f + (i + 1) * 0.25f, y);
      }
      p.Stroke(C::WithAlpha(C::Hex(0xDFF3FF), 0.8f), 0.025f);
      break;
    }
    case Floor::Crystal: {  // shards under an asteroid
      for (int i = 0; i < 6; ++i) {
        const float x = dice.Range(-1.1f, 1.1f);
        // Starts less than half way down the underside, so the shard's root lies on the rock while
        // its point may hang free.
        const float y = faceY(x) - d - (1 - std::pow(std::fabs(x) / hw, 1.6f)) * depth * 0.45f;
        const float len = dice.Range(0.25f, 0.5f), w = dice.Range(0.07f, 0.11f);
        p.Polygon({{x - w, y + 0.05f}, {x + w, y + 0.05f}, {x + w * 0.6f, y - len * 0.7f}, {x, y - len}, {x - w * 0.6f, y - len * 0.7f}});
        p.FillOutlined(s.top[0], C::Darken(s.top[0], 0.45f), 0.012f);
        // A pale overlay on the left half only, which gives the shard a lit facet.
        p.Polygon({{x - w, y + 0.05f}, {x, y + 0.05f}, {x, y - len}, {x - w * 0.6f, y - len * 0.7f}});
        p.Fill(C::WithAlpha(s.detail, 0.35f));
      }
      break;
    }
    case Floor::Bricks: {  // a castle wall with a lit window
      // Three lines, 0.125 apart, divide the face depth of 0.5 into four equal courses.
      for (int k = 1; k <= 3; ++k) {
        const float off = k * 0.125f;
        p.MoveTo(-hw, -off);
        p.LineTo(0, -hh - off);
        p.LineTo(hw, -off);
      }
      p.Stroke(C::Darken(s.baseLeft, 0.3f), 0.014f);
      for (float x : {-0.75f, 0.75f}) {
        // Below the tiles' own side faces, so that the windows show.
        const float y = faceY(x) - 0.36f;
        p.MoveTo(x - 0.09f, y - 0.1f);
        p.LineTo(x - 0.09f, y);
        p.Arc(x, y, 0.09f, 180, 0);
        p.LineTo(x + 0.09f, y - 0.1f);
        p.Close();
        p.FillRadial(x, y - 0.03f, 0.01f, 0.14f, C::Lighten(s.accent, 0.5f), C::Hex(0xFF9A2B), true);
        p.Stroke(C::Darken(s.baseLeft, 0.5f), 0.03f);
      }
      break;
    }
  }
  // The faces' outer edges.
  p.MoveTo(-hw, 0);
  // Stroked last, so that the outline stays visible over the lips and other details.
  p.LineTo(-hw, -d);
  p.LineTo(0, -hh - d);
  p.LineTo(hw, -d);
  p.LineTo(hw, 0);
  p.Stroke(C::WithAlpha(C::Darken(s.baseLeft, 0.4f), 0.6f), 0.016f);
  return p.Sprite("Block" + std::to_string(theme));
}

// Draws one fixed picture per scenery kind, without dice. All share the same canvas, so a shape
// must fit within 0.62 to the sides, 0.5 below and 0.75 above the origin.
std::shared_ptr<engine::Sprite> TileArt::SideDecoration(int theme) {
  const ThemeStyle& s = ThemeStyle::Get(theme);
  Painter p(-0.62f, -0.5f, 0.62f, 0.75f);
  // Outlines take a darkened background colour, so that they suit whichever theme is drawn.
  const Color ink = C::WithAlpha(C::Darken(s.background, 0.45f), 0.9f);
  switch (s.scenery) {
    case ThemeStyle::Scenery::Cloud: {
      const float puffs[5][3] = {{-0.3f, 0, 0.17f}, {-0.08f, 0.1f, 0.24f}, {0.2f, 0.05f, 0.2f}, {0.4f, -0.03f, 0.13f}, {0.05f, -0.06f, 0.2f}};
      // The puffs are drawn twice: a blue copy 0.03 lower first, then the white ones over it,
      // leaving a shaded rim along the underside.
      for (auto& f : puffs) p.Circle(f[0], f[1] - 0.03f, f[2]);
      p.Fill(C::Hex(0xC8E8FF));
      for (auto& f : puffs) p.Circle(f[0], f[1], f[2]);
      p.Fill(C::Hex(0xFFFFFF));
      p.Ellipse(-0.12f, 0.2f, 0.08f, 0.04f);
      p.Fill(C::WithAlpha(C::Hex(0xFFFFFF), 0.9f));
      break;
    }
    case ThemeStyle::Scenery::BeachBall: {
      const Color wedges[6] = {C::Hex(0xFF4D4D), C::Hex(0xFFFFFF), C::Hex(0x3D8BFF),
                               C::Hex(0xFFFFFF), C::Hex(0xFFD23D), C::Hex(0xFFFFFF)};
      for (int i = 0; i < 6; ++i) {
        // Starting at the centre makes the arc a pie slice. Six slices of 60 degrees close the
        // circle, turned by 15 degrees so that the ball looks tilted.
        p.MoveTo(0, 0.1f);
        p.Arc(0, 0.1f, 0.3f, i * 60.0f - 15, i * 60.0f + 45);
        p.Close();
        p.Fill(wedges[i]);
      }
      p.Circle(0, 0.1f, 0.3f);
      p.Stroke(ink, 0.02f);
      p.Circle(0, 0.1f, 0.06f);
      p.Fill(C::Hex(0xFFFFFF));
      p.Ellipse(-0.1f, 0.24f, 0.08f, 0.05f);
      p.Fill(C::WithAlpha(C::Hex(0xFFFFFF), 0.6f));
      p.Ellipse(0, -0.3f, 0.36f, 0.06f);
      p.Stroke(C::WithAlpha(C::Hex(0xFFFFFF), 0.6f), 0.02f);
      break;
    }
    case ThemeStyle::Scenery::Pine: {
      p.Ellipse(0, -0.3f, 0.32f, 0.1f);
      p.FillOutlined(C::Hex(0xEAF7FF), C::Hex(0x8FB9DC), 0.015f);
      p.RoundRect(-0.04f, -0.32f, 0.08f, 0.16f, 0.02f);
      p.Fill(C::Hex(0x7A4E2E));
      // From the lowest tier up, narrowing by 0.07. A tier is 0.34 high but the next begins 0.22
      // above it, so the upper one covers the lower one's tip.
      for (int k = 0; k < 3; ++k) {
        const float y = -0.2f + k * 0.22f, w = 0.3f - k * 0.07f;
        p.Polygon({{-w, y}, {w, y}, {0, y + 0.34f}});
        p.FillOutlined(C::Hex(0x2F8F5B), C::Hex(0x1E5E3C), 0.015f);
        // At this height the tier is still about 0.62 w wide to either side, so snow of 0.6 w
        // stays inside the green.
        p.Polygon({{-w * 0.6f, y + 0.13f}, {w * 0.6f, y + 0.13f}, {0, y + 0.34f}});
        p.Fill(C::Hex(0xF4FBFF));
      }
      break;
    }
    case ThemeStyle::Scenery::EmberRock: {
      p.Circle(0, 0.05f, 0.42f);
      // The glow fades to zero exactly at the circle's radius, so no edge shows.
      p.FillRadial(0, 0.05f, 0.05f, 0.42f, C::WithAlpha(s.detail, 0.5f), C::WithAlpha(s.detail, 0));
      p.Polygon({{-0.3f, 0.1f}, {-0.12f, 0.28f}, {0.2f, 0.25f}, {0.32f, 0.05f}, {0.15f, -0.22f}, {-0.18f, -0.2f}});
      p.FillOutlined(C::Hex(0x3A2C38), C::Hex(0x1E161E), 0.02f);
      p.MoveTo(-0.2f, 0.05f);
      p.LineTo(0, 0.08f);
      p.LineTo(0.1f, -0.1f);
      p.MoveTo(0, 0.08f);
      p.LineTo(0.15f, 0.18f);
      p.Stroke(s.detail, 0.03f);
      for (int i = 0; i < 4; ++i) {
        p.Circle(-0.25f + i * 0.17f, 0.38f + (i % 2) * 0.1f, 0.025f);
        p.Fill(s.detail2);
      }
      break;
    }
    case ThemeStyle::Scenery::Lollipop: {
      p.RoundRect(-0.025f, -0.45f, 0.05f, 0.5f, 0.02f);
      p.FillOutlined(C::Hex(0xFFFFFF), C::Hex(0xC9B8A8), 0.012f);
      p.Circle(0, 0.25f, 0.27f);
      p.FillOutlined(C::Hex(0xFF6FB1), ink, 0.02f);
      p.MoveTo(0, 0.25f);
      for (int i = 0; i < 60; ++i) {
        // Radius and angle grow together into a spiral of a little over two and a half turns. It
        // ends at about 0.24, inside the sweet's radius of 0.27.
        const float a = i * 0.28f, r = 0.004f * i;
        p.LineTo(r * std::cos(a), 0.25f + r * std::sin(a));
      }
      p.Stroke(C::Hex(0xFFFFFF), 0.04f);
      break;
    }
    case ThemeStyle::Scenery::Moon: {
      p.Circle(0, 0.1f, 0.42f);
      p.FillRadial(0, 0.1f, 0.2f, 0.42f, C::WithAlpha(s.accent, 0.35f), C::WithAlpha(s.accent, 0));
      p.Circle(0, 0.1f, 0.26f);
      p.Circle(0.12f, 0.18f, 0.22f);
      cairo_set_fill_rule(p.cr(), CAIRO_FILL_RULE_EVEN_ODD);
      p.Fill(s.accent);
      // The fill rule is a lasting setting of the context, so it is put back before the sparkles
      // are filled.
      cairo_set_fill_rule(p.cr(), CAIRO_FILL_RULE_WINDING);
      Sparkle(p, {0.3f, -0.2f}, 0.07f, C::Hex(0xFFFFFF));
      Sparkle(p, {-0.35f, 0.4f}, 0.05f, s.detail);
      break;
    }
    case ThemeStyle::Scenery::Buoy: {
      p.Ellipse(0, -0.18f, 0.4f, 0.08f);
      p.Stroke(C::WithAlpha(C::Hex(0xFFFFFF), 0.6f), 0.025f);
      // A white wedge of 50 degrees and a red one of 40 fill a quarter turn; four pairs close the
      // ring without gaps.
      for (int i = 0; i < 4; ++i) {
        p.MoveTo(0, 0.05f);
        p.Arc(0, 0.05f, 0.28f, i * 90.0f + 20, i * 90.0f + 70);
        p.Close();
        p.Fill(C::Hex(0xFFFFFF));
        p.MoveTo(0, 0.05f);
        p.Arc(0, 0.05f, 0.28f, i * 90.0f - 20, i * 90.0f + 20);
        p.Close();
        p.Fill(C::Hex(0xFF4D3D));
      }
      p.Circle(0, 0.05f, 0.14f);
      // The hole is painted in the theme's background colour, not cut out, so it looks open only
      // in front of that colour.
      p.Fill(s.background);
      p.Circle(0, 0.05f, 0.28f);
      p.Circle(0, 0.05f, 0.14f);
      p.Stroke(ink, 0.018f);
      break;
    }
    case ThemeStyle::Scenery::Planet: {
      // The whole ring goes first and the planet hides its middle; the near half is repeated at
      // the end.
      p.Ellipse(0, 0.1f, 0.52f, 0.14f);
      p.Stroke(C::WithAlpha(s.accent, 0.9f), 0.05f);
      p.Circle(0, 0.1f, 0.25f);
      p.FillRadial(-0.08f, 0.18f, 0.02f, 0.3f, C::Hex(0xFFB36B), C::Hex(0xE0603A));
      p.Save();
      p.Circle(0, 0.1f, 0.25f);
      p.Clip();
      p.Ellipse(0, 0.02f, 0.3f, 0.04f);
      p.Fill(C::WithAlpha(C::Hex(0xB8452A), 0.6f));
      p.Restore();
      // The ring's near half passes in front.
      p.Save();
      // The clip spans y from -0.2 to 0.1, the ring's centre line, so only its lower half is
      // painted again.
      p.RoundRect(-0.6f, -0.2f, 1.2f, 0.3f, 0);
      p.Clip();
      p.Ellipse(0, 0.1f, 0.52f, 0.14f);
      p.Stroke(C::WithAlpha(s.accent, 0.9f), 0.05f);
      p.Restore();
      break;
    }
    case ThemeStyle::Scenery::Lantern: {
      p.Circle(0, 0.12f, 0.4f);
      p.FillRadial(0, 0.12f, 0.05f, 0.4f, C::WithAlpha(s.accent, 0.45f), C::WithAlpha(s.accent, 0));
      p.Ellipse(0, 0.12f, 0.2f, 0.26f);
      p.FillRadial(0, 0.08f, 0.02f, 0.28f, C::Hex(0xFFF3B0), C::Hex(0xFF8A3D));
      p.Ellipse(0, 0.12f, 0.2f, 0.26f);
      p.Stroke(C::Hex(0x8A3B1A), 0.02f);
      for (float x : {-0.1f, 0.0f, 0.1f}) {
        p.MoveTo(x, 0.37f);
        // The control points lie at 1.9 times x, so the outer ribs bulge with the paper and the
        // middle one, at 0, stays straight.
        p.CurveTo(x * 1.9f, 0.2f, x * 1.9f, 0.05f, x, -0.13f);
      }
      p.Stroke(C::WithAlpha(C::Hex(0x8A3B1A), 0.5f), 0.012f);
      // The caps come after the ribs to cover their ends at 0.37 and -0.13.
      p.RoundRect(-0.09f, 0.35f, 0.18f, 0.06f, 0.02f);
      p.RoundRect(-0.09f, -0.17f, 0.18f, 0.06f, 0.02f);
      p.Fill(C::Hex(0x5A2A14));
      break;
    }
  }
  return p.Sprite("Scenery" + std::to_string(theme));
}

}  // namespace content
