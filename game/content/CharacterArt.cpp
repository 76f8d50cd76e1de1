/*
 * Paints the player characters as vector art. Model turns an index into a Figure, taken from the
 * roster table or mixed from its rows, and hands it to a chain of functions that each paint one
 * layer on the same Painter. They share no state but that Painter, the Figure and the head
 * constants, so the order of the calls alone decides which part covers which. In the drawing y
 * points up, the feet stand near y 0 and the face looks toward +x; the other side is made by
 * mirroring the finished body.
 */
#include "game/content/CharacterArt.h"

#include <cmath>
#include <string>

#include "game/content/ColorMath.h"
#include "game/content/Dice.h"
#include "game/content/Painter.h"

namespace content {
namespace {

using C = ColorMath;
using Color = engine::Color;

// A kind with no case of its own in HeadShape gets the plain round head, and is told apart by its
// ears, markings and face.
enum class HeadKind { Human, Cat, Bear, Bunny, Fox, Panda, Frog, Penguin, Robot, Alien, Skull };
// Mixed casts a number from 0 to 5 to this enum. A new style needs a case in HairFront and a wider
// range there, or mixed characters will not get it.
enum class Hair { None, Short, Long, Mohawk, Topknot, Spiky };
enum class Hat {
  None, Cap, Headband, Wizard, KnightHelm, Crown, Bow, Pirate, Leaf, Chef, Viking, Astronaut,
  Cowboy, Halo, DinoHood, TopHat, Beanie, Party, ElfCap, Tiara, Antennae
};
// Each value is one bit, so extras combine with | and are tested with &. A new one must be the
// next free power of two, 256.
enum Extra : unsigned {
  kNone = 0, kBeard = 1, kCape = 2, kScarf = 4, kWings = 8, kMonocle = 16, kPointyEars = 32,
  kStripes = 64, kBelt = 128
};

// The full description of a character, which the painting functions only read. Colours a figure
// has no use for stay empty in the table, such as hatColor beside Hat::None.
struct Figure {
  HeadKind head;
  Color skin;
  Hair hair;
  Color hairColor;
  Hat hat;
  Color hatColor;
  Color outfit, outfit2;  // top, trousers
  unsigned extras;
  // One colour serves several extras, so a scarf and a cape on one figure always match. The belt,
  // the wings and the knight's plume use it too.
  Color extraColor;  // cape, scarf, beard or stripes
};

Color H(unsigned rgb) { return C::Hex(rgb); }

constexpr unsigned kSkinLight = 0xFFD9B8, kSkinTan = 0xE8B48A, kSkinDark = 0x9A6240, kSkinPale = 0xFFE8D6;

// The designed roster.
const Figure kRoster[] = {
    {HeadKind::Human, H(kSkinLight), Hair::Short, H(0x6B3E1F), Hat::Cap, H(0xE8343B), H(0x2F7BE8), H(0x3A3F5C), kNone, {}},
    {HeadKind::Human, H(kSkinTan), Hair::None, {}, Hat::Headband, H(0xE8343B), H(0x2A2A38), H(0x2A2A38), kBelt, H(0xE8343B)},
    {HeadKind::Human, H(kSkinPale), Hair::None, {}, Hat::Wizard, H(0x6A3FD0), H(0x6A3FD0), H(0x4A2A9A), kBeard, H(0xF2F2F2)},
    {HeadKind::Cat, H(0xFFA64D), Hair::None, {}, Hat::None, {}, H(0xFFF1DE), H(0x5A8F4A), kScarf, H(0x3DBF6A)},
    {HeadKind::Human, H(kSkinLight), Hair::None, {}, Hat::KnightHelm, H(0xC9D1DB), H(0xAEB8C4), H(0x7A8595), kCape, H(0xD62B3A)},
    {HeadKind::Human, H(kSkinLight), Hair::Long, H(0xFFD34D), Hat::Crown, H(0xFFC93D), H(0xFF7EB9), H(0xFF7EB9), kNone, {}},
    {HeadKind::Robot, H(0xB8C4D0), Hair::None, {}, Hat::Antennae, H(0xFF5A4D), H(0x2EC4B6), H(0x5A6675), kBelt, H(0xFFD23D)},
    {HeadKind::Bunny, H(0xFFFFFF), Hair::None, {}, Hat::Bow, H(0xFF6FAE), H(0xFFD84D), H(0x7A5CE0), kNone, {}},
    {HeadKind::Human, H(kSkinDark), Hair::None, {}, Hat::Pirate, H(0x2A2A33), H(0xFFFFFF), H(0x3A3040), kStripes, H(0xE8343B)},
    {HeadKind::Bear, H(0xA8683A), Hair::None, {}, Hat::None, {}, H(0x3D7BE0), H(0x3D7BE0), kBelt, H(0xFFD23D)},
    {HeadKind::Frog, H(0x6CCB4A), Hair::None, {}, Hat::Leaf, H(0x2F9E44), H(0xFFE07A), H(0x4A7A3A), kNone, {}},
    {HeadKind::Human, H(kSkinLight), Hair::Short, H(0x3A2A1A), Hat::Chef, H(0xFFFFFF), H(0xFFFFFF), H(0x33333F), kScarf, H(0xE8343B)},
    {HeadKind::Human, H(kSkinLight), Hair::None, {}, Hat::Viking, H(0x9AA3AE), H(0x8A5A32), H(0x5A3A22), kBeard, H(0xE8762B)},
    {HeadKind::Panda, H(0xFFFFFF), Hair::None, {}, Hat::None, {}, H(0x46B86A), H(0x2E2E36), kNone, {}},
    {HeadKind::Human, H(kSkinTan), Hair::Short, H(0x2A1A10), Hat::Astronaut, H(0xDDEEFF), H(0xF4F6F8), H(0xF4F6F8), kBelt, H(0xFF8A2B)},
    {HeadKind::Human, H(kSkinTan), Hair::Short, H(0x6B3E1F), Hat::Cowboy, H(0xB7793E), H(0xE8E0C8), H(0x3E62A8), kScarf, H(0xE8343B)},
    {HeadKind::Fox, H(0xFF7A2B), Hair::None, {}, Hat::None, {}, H(0x3D8BFF), H(0x33333F), kNone, {}},
    {HeadKind::Penguin, H(0x2A2E3A), Hair::None, {}, Hat::None, {}, H(0x2A2E3A), H(0x2A2E3A), kScarf, H(0xE8343B)},
    {HeadKind::Alien, H(0x8EE06A), Hair::None, {}, Hat::Antennae, H(0x8EE06A), H(0xB8C4D0), H(0x6A7685), kBelt, H(0xB05CFF)},
    {HeadKind::Human, H(kSkinPale), Hair::Short, H(0xFFE07A), Hat::Halo, H(0xFFE45C), H(0xFFFFFF), H(0xEDE6FF), kWings, H(0xFFFFFF)},
    {HeadKind::Human, H(kSkinLight), Hair::None, {}, Hat::DinoHood, H(0x4CC36A), H(0x4CC36A), H(0x2F7E45), kNone, {}},
    {HeadKind::Human, H(kSkinLight), Hair::Mohawk, H(0xFF4FB8), Hat::None, {}, H(0x2A2A33), H(0x3A3F5C), kBelt, H(0xC0C6CF)},
    {HeadKind::Human, H(kSkinLight), Hair::Short, H(0x8A8A8A), Hat::TopHat, H(0x26262E), H(0x26262E), H(0x3A3A46), kMonocle | kBeard, H(0x8A8A8A)},
    {HeadKind::Human, H(kSkinDark), Hair::Short, H(0x1E1410), Hat::Beanie, H(0xFFC629), H(0xFF7A2B), H(0x3A3F5C), kNone, {}},
    {HeadKind::Human, H(kSkinTan), Hair::Spiky, H(0x2E6AE0), Hat::Party, H(0xFF4FB8), H(0xFFD23D), H(0x7A5CE0), kStripes, H(0x2EC4B6)},
    {HeadKind::Cat, H(0x34343E), Hair::None, {}, Hat::Bow, H(0xB05CFF), H(0xB05CFF), H(0x34343E), kNone, {}},
    {HeadKind::Human, H(kSkinLight), Hair::Topknot, H(0x1E1E24), Hat::None, {}, H(0xC8282E), H(0x2A2A33), kBelt, H(0xFFC93D)},
    {HeadKind::Human, H(kSkinPale), Hair::Short, H(0xFFD34D), Hat::ElfCap, H(0x3DAA4A), H(0x3DAA4A), H(0x8A5A32), kPointyEars | kBelt, H(0x8A5A32)},
    {HeadKind::Skull, H(0xF4F0E6), Hair::None, {}, Hat::None, {}, H(0x2A2A33), H(0x2A2A33), kCape, H(0x7A2AE0)},
    {HeadKind::Human, H(kSkinLight), Hair::Short, H(0x2A2A33), Hat::Antennae, H(0x2A2A33), H(0xFFD23D), H(0x2A2A33), kStripes | kWings, H(0x2A2A33)},
    {HeadKind::Human, H(kSkinPale), Hair::Long, H(0xBFE8FF), Hat::Tiara, H(0xDDF4FF), H(0x6FC3FF), H(0x3D8BE0), kCape, H(0xBFE8FF)},
    {HeadKind::Human, H(kSkinLight), Hair::Short, H(0xF2F2F2), Hat::Crown, H(0xFFC93D), H(0xD62B3A), H(0x7A2A2E), kBeard | kCape, H(0xD62B3A)},
};
// The count follows the table. Rows are found by position, so a new one belongs at the end:
// inserted earlier, it would shift every character after it. Mixed draws its rows from this count
// as well, so even a row added at the end can change how mixed characters look.
constexpr int kDesigned = sizeof(kRoster) / sizeof(kRoster[0]);

// Later characters: parts of the designed ones mixed by the index.
Figure Mixed(int index) {
  // The seed depends on the index alone, so a character keeps its look each time it is drawn.
  // Index 32, the first past the table, gives 32 * 7919 + 17 = 253425. The arithmetic is unsigned
  // and wraps, so large or negative indexes are fine too.
  Dice d(static_cast<std::uint32_t>(index) * 7919u + 17u);
  // The upper bound of Int is exclusive, which keeps the row inside the table. Every draw moves
  // the dice on, so adding, removing or reordering one changes all the parts drawn after it.
  Figure f = kRoster[d.Int(0, kDesigned)];
  const Figure& hatFrom = kRoster[d.Int(0, kDesigned)];
  // Only the hat's shape comes from the second row, which may happen to be the same as the first;
  // its colour is drawn anew.
  f.hat = hatFrom.hat;
  f.hatColor = C::Hsv(d.Range(0, 360), d.Range(0.5f, 0.9f), d.Range(0.7f, 1.0f));
  f.outfit = C::Hsv(d.Range(0, 360), d.Range(0.5f, 0.9f), d.Range(0.6f, 1.0f));
  // Lower brightness to begin with and then darkened, so the trousers tend to be darker than the
  // top.
  f.outfit2 = C::Darken(C::Hsv(d.Range(0, 360), d.Range(0.3f, 0.7f), d.Range(0.4f, 0.8f)), 0.2f);
  f.extraColor = C::Hsv(d.Range(0, 360), 0.7f, 0.95f);
  // Only humans get a listed skin tone and new hair. The other heads take any hue and keep the
  // row's hair, which is None for each non-human in the table.
  if (f.head == HeadKind::Human) {
    const unsigned skins[] = {kSkinLight, kSkinTan, kSkinDark, kSkinPale};
    f.skin = H(skins[d.Int(0, 4)]);
    f.hair = static_cast<Hair>(d.Int(0, 6));
    f.hairColor = C::Hsv(d.Range(0, 360), d.Range(0.2f, 0.8f), d.Range(0.2f, 0.9f));
  } else {
    f.skin = C::Hsv(d.Range(0, 360), d.Range(0.2f, 0.6f), d.Range(0.6f, 1.0f));
  }
  // The mask keeps four flags, each set or clear on its own. A draw ending in 0x4F leaves 64 + 4 +
  // 2: stripes, scarf and cape. The row's own extras are overwritten, so a mixed figure has no
  // beard, wings, monocle or pointed ears.
  f.extras = (d.Next() & (kScarf | kBelt | kStripes | kCape));
  return f;
}

// In drawing units, like all sizes here; the whole canvas in Model is 0.92 wide and 1.12 high.
constexpr float kLine = 0.024f;
const Color kInk = C::Hex(0x2A1E2A);
// The round head spans y 0.35 to 0.75 and overlaps the torso, which ends at 0.38. Hair, ears, face
// and hats are placed from these values and follow a change. The body uses fixed numbers and would
// not.
constexpr float kHeadX = 0.0f, kHeadY = 0.55f, kHeadR = 0.2f;

void FillOut(Painter& p, Color c) { p.FillOutlined(c, kInk, kLine); }

// Fills the current path as if lit from the upper left, then outlines it. The centre and radius
// place only the light, not the shape, so a rough match is enough. The last argument of the fill
// keeps the path alive for the Stroke that follows.
void Shade(Painter& p, Color c, float cx, float cy, float r) {
  p.FillRadial(cx - r * 0.4f, cy + r * 0.4f, r * 0.1f, r * 1.6f, C::Lighten(c, 0.25f), c, true);
  p.Stroke(kInk, kLine);
}

// Everything here must be painted before the body, which hides the inner ends of these parts.
void BackLayers(Painter& p, const Figure& f) {
  if (f.extras & kWings) {
    // The large wing comes first and the small one overlaps it. Both start at the same root, while
    // the scale pulls the tip in from x -0.34 to -0.255.
    for (float s : {1.0f, 0.75f}) {
      p.MoveTo(-0.08f, 0.34f);
      p.CurveTo(-0.3f * s, 0.5f * s + 0.1f, -0.42f * s, 0.38f, -0.34f * s, 0.22f);
      p.CurveTo(-0.26f * s, 0.26f, -0.2f * s, 0.22f, -0.06f, 0.24f);
      p.Close();
      FillOut(p, C::Mix(f.extraColor, C::Hex(0xFFFFFF), 0.3f));
    }
  }
  if (f.extras & kCape) {
    // The front edge, at x 0.06 to 0.08, ends behind the torso, so the cape shows mainly at the
    // back.
    p.MoveTo(-0.1f, 0.4f);
    p.CurveTo(-0.24f, 0.3f, -0.3f, 0.12f, -0.26f, 0.04f);
    p.LineTo(0.06f, 0.06f);
    p.LineTo(0.08f, 0.38f);
    p.Close();
    FillOut(p, f.extraColor);
  }
  if (f.hat == Hat::DinoHood) {  // the hood's tail
    p.MoveTo(-0.12f, 0.12f);
    p.CurveTo(-0.3f, 0.1f, -0.36f, 0.04f, -0.4f, 0.08f);
    p.CurveTo(-0.34f, 0.18f, -0.24f, 0.22f, -0.12f, 0.24f);
    p.Close();
    FillOut(p, f.hatColor);
  }
}

// Paints from back to front: the torso hides the tops of the legs and part of the far arm, the
// near arm lies over stripes and belt, and the scarf comes last to cover neck and shoulder.
void BodyParts(Painter& p, const Figure& f) {
  const Color shoe = C::Hex(0x3A2A2A);
  // Legs, the far one a little behind.
  for (float x : {-0.06f, 0.07f}) {
    // A leg reaches up to y 0.16, past the torso's lower edge at 0.12, so no gap shows at the
    // joint.
    p.RoundRect(x - 0.045f, 0.04f, 0.09f, 0.12f, 0.03f);
    FillOut(p, f.outfit2);
    // The shoe is centred 0.025 ahead of the leg, so the toes point the way the face looks.
    p.Ellipse(x + 0.025f, 0.035f, 0.065f, 0.035f);
    FillOut(p, shoe);
  }
  // Far arm behind the torso.
  p.RoundRect(-0.2f, 0.18f, 0.08f, 0.16f, 0.04f);
  // Darker than the near arm, 0.15 against 0.05, which makes this one look further away.
  FillOut(p, C::Darken(f.outfit, 0.15f));
  // Torso: a rounded trapezoid.
  p.MoveTo(-0.13f, 0.38f);
  p.CurveTo(-0.17f, 0.3f, -0.17f, 0.16f, -0.15f, 0.12f);
  p.LineTo(0.15f, 0.12f);
  p.CurveTo(0.17f, 0.16f, 0.17f, 0.3f, 0.13f, 0.38f);
  p.Close();
  Shade(p, f.outfit, 0, 0.25f, 0.18f);
  if (f.extras & kStripes) {
    // The torso outline is repeated as a clip, so the bars, wider than the body, end at its edge.
    // If the torso's curve changes, these points must change with it. Without the Restore,
    // everything painted later would be cut to the torso as well.
    p.Save();
    p.MoveTo(-0.13f, 0.38f);
    p.CurveTo(-0.17f, 0.3f, -0.17f, 0.16f, -0.15f, 0.12f);
    p.LineTo(0.15f, 0.12f);
    p.CurveTo(0.17f, 0.16f, 0.17f, 0.3f, 0.13f, 0.38f);
    p.Close();
    p.Clip();
    for (float y : {0.17f, 0.25f, 0.33f}) p.RoundRect(-0.2f, y, 0.4f, 0.035f, 0);
    p.Fill(f.extraColor);
    p.Restore();
  }
  if (f.extras & kBelt) {
    // Painted after the stripes: it spans y 0.15 to 0.19 and covers part of the lowest bar, which
    // starts at 0.17.
    p.RoundRect(-0.16f, 0.15f, 0.32f, 0.04f, 0.01f);
    FillOut(p, f.extraColor);
  }
  if (f.head == HeadKind::Penguin) {  // white front
    p.Ellipse(0.03f, 0.25f, 0.09f, 0.11f);
    p.Fill(C::Hex(0xFFFFFF));
  }
  // Near arm reaching forward, ready to strike.
  p.MoveTo(0.08f, 0.33f);
  p.CurveTo(0.16f, 0.32f, 0.2f, 0.28f, 0.23f, 0.24f);
  // The arm is one curve stroked twice, wide in ink and then narrower in colour, which leaves an
  // ink rim of (0.085 - 0.06) / 2 = 0.0125 on each side. The path is built again because the first
  // Stroke uses it up.
  p.Stroke(kInk, 0.085f);
  p.MoveTo(0.08f, 0.33f);
  p.CurveTo(0.16f, 0.32f, 0.2f, 0.28f, 0.23f, 0.24f);
  p.Stroke(C::Darken(f.outfit, 0.05f), 0.06f);
  p.Circle(0.245f, 0.235f, 0.042f);
  FillOut(p, f.head == HeadKind::Robot ? C::Hex(0x8A96A3) : f.skin);
  if (f.extras & kScarf) {
    p.RoundRect(-0.13f, 0.34f, 0.26f, 0.06f, 0.03f);
    FillOut(p, f.extraColor);
    p.RoundRect(-0.14f, 0.24f, 0.06f, 0.12f, 0.02f);
    FillOut(p, f.extraColor);
  }
}

// Runs before HeadShape, so the head covers the lower ends of the ears. Kinds without a case get
// none here; the human ear is part of HeadShape.
void AnimalEars(Painter& p, const Figure& f) {
  const float x = kHeadX, y = kHeadY, r = kHeadR;
  const Color inner = C::Hex(0xFFB3C8);
  switch (f.head) {
    case HeadKind::Cat:
    case HeadKind::Fox:
      for (float s : {-1.0f, 1.0f}) {
        // The factor s picks the side. The added 0.02 moves the pair toward the face, to x -0.09
        // and 0.13, so the head seems slightly turned.
        const float cx = x + s * 0.11f + 0.02f;
        p.Polygon({{cx - 0.07f, y + r * 0.6f}, {cx + s * 0.02f, y + r + 0.1f}, {cx + 0.07f, y + r * 0.6f}});
        FillOut(p, f.skin);
        p.Polygon({{cx - 0.035f, y + r * 0.7f}, {cx + s * 0.015f, y + r + 0.05f}, {cx + 0.035f, y + r * 0.7f}});
        p.Fill(f.head == HeadKind::Fox ? C::Hex(0x3A2A2A) : inner);
      }
      break;
    case HeadKind::Bear:
    case HeadKind::Panda:
      for (float s : {-1.0f, 1.0f}) {
        p.Circle(x + s * 0.14f + 0.02f, y + 0.15f, 0.065f);
        FillOut(p, f.head == HeadKind::Panda ? C::Hex(0x2A2A33) : f.skin);
      }
      break;
    case HeadKind::Bunny:
      for (float s : {-1.0f, 1.0f}) {
        // The origin moves to the middle of the ear and is then tilted, so both ellipses can be
        // drawn around (0, 0). Save and Restore keep one ear's tilt from adding to the next ear or
        // the head. The ear's lower end, near y 0.70, falls behind the top of the head at 0.75.
        p.Save();
        p.Translate(x + s * 0.07f + 0.03f, y + r + 0.1f);
        p.RotateDeg(-s * 12);
        p.Ellipse(0, 0, 0.05f, 0.15f);
        FillOut(p, f.skin);
        p.Ellipse(0, -0.01f, 0.022f, 0.1f);
        p.Fill(inner);
        p.Restore();
      }
      break;
    default:
      break;
  }
}

// Paints the head, then the human ear, then the animal markings, because the markings must lie on
// the head's fill. Face later puts the eyes on top of them.
void HeadShape(Painter& p, const Figure& f) {
  const float x = kHeadX, y = kHeadY, r = kHeadR;
  switch (f.head) {
    case HeadKind::Robot:
      p.RoundRect(x - r, y - r * 0.85f, 2 * r, 1.75f * r, 0.05f);
      Shade(p, f.skin, x, y, r);
      p.RoundRect(x - r * 0.2f, y - r * 0.35f, r * 1.1f, r * 0.6f, 0.04f);  // visor
      FillOut(p, C::Hex(0x1E2A3A));
      break;
    case HeadKind::Frog:
      p.Ellipse(x, y - 0.02f, r * 1.1f, r * 0.85f);
      Shade(p, f.skin, x, y, r);
      // These bumps sit at y 0.55 + 0.15 = 0.70. Face raises a frog's eyes to the same height, so
      // the two factors of 0.75 must change together.
      for (float ex : {0.0f, 0.14f}) {
        p.Circle(x + ex, y + r * 0.75f, 0.065f);
        FillOut(p, f.skin);
      }
      break;
    case HeadKind::Alien:
      p.Ellipse(x, y + 0.02f, r * 1.1f, r);
      Shade(p, f.skin, x, y, r);
      break;
    case HeadKind::Skull:
      p.Circle(x, y + 0.01f, r);
      Shade(p, f.skin, x, y, r);
      p.RoundRect(x - 0.02f, y - r - 0.02f, 0.17f, 0.08f, 0.03f);
      FillOut(p, f.skin);
      break;
    default:
      p.Circle(x, y, r);
      Shade(p, f.skin, x, y, r);
      break;
  }
  // These three hats enclose the head, so no ear is drawn for them. HairFront makes the same test;
  // another hat of this sort has to be added in both places.
  if (f.head == HeadKind::Human && !(f.hat == Hat::KnightHelm || f.hat == Hat::Astronaut || f.hat == Hat::DinoHood)) {
    // The ear on the far side of the face.
    p.Ellipse(x - r * 0.75f, y - 0.01f, 0.04f, 0.05f);
    FillOut(p, f.skin);
    if (f.extras & kPointyEars) {
      p.Polygon({{x - r * 0.7f, y + 0.02f}, {x - r * 1.35f, y + 0.09f}, {x - r * 0.75f, y - 0.05f}});
      FillOut(p, f.skin);
    }
  }
  // Face markings of the animals.
  switch (f.head) {
    case HeadKind::Fox:
    case HeadKind::Cat:
      p.Ellipse(x + 0.08f, y - 0.08f, 0.1f, 0.07f);
      p.Fill(C::Hex(0xFFFFFF));
      break;
    case HeadKind::Bear:
      p.Ellipse(x + 0.09f, y - 0.07f, 0.08f, 0.06f);
      p.Fill(C::Lighten(f.skin, 0.45f));
      break;
    case HeadKind::Panda:
      for (float ex : {0.02f, 0.14f}) {
        p.Ellipse(x + ex, y + 0.01f, 0.045f, 0.055f);
        p.Fill(C::Hex(0x2A2A33));
      }
      break;
    case HeadKind::Penguin:
      p.Ellipse(x + 0.07f, y - 0.02f, 0.12f, 0.14f);
      p.Fill(C::Hex(0xFFFFFF));
      break;
    default:
      break;
  }
}

// Only long hair has a part behind the head. It is painted after the body and before the head, so
// it falls over the back down to y 0.25 while the head hides its inner edge. HairFront adds the
// fringe, the same one as for short hair.
void HairBack(Painter& p, const Figure& f) {
  const float x = kHeadX, y = kHeadY, r = kHeadR;
  if (f.hair == Hair::Long) {
    p.MoveTo(x - r * 0.9f, y + r * 0.4f);
    p.CurveTo(x - r * 1.3f, y - r * 0.4f, x - r * 1.2f, y - r * 1.4f, x - r * 0.6f, y - r * 1.5f);
    p.LineTo(x + r * 0.1f, y - r * 0.4f);
    p.Close();
    FillOut(p, f.hairColor);
  }
}

void HairFront(Painter& p, const Figure& f) {
  const float x = kHeadX, y = kHeadY, r = kHeadR;
  // Hair under a hat that encloses the head is left out. Any other hat is painted later and simply
  // covers part of it.
  if (f.hat == Hat::KnightHelm || f.hat == Hat::Astronaut || f.hat == Hat::DinoHood) return;
  switch (f.hair) {
    case Hair::None:
      break;
    case Hair::Short:
    case Hair::Long:
      p.MoveTo(x - r * 1.02f, y + r * 0.05f);
      p.CurveTo(x - r * 1.05f, y + r * 1.2f, x + r * 0.9f, y + r * 1.35f, x + r * 1.02f, y + r * 0.3f);
      p.CurveTo(x + r * 0.6f, y + r * 0.55f, x + r * 0.2f, y + r * 0.5f, x - r * 0.1f, y + r * 0.62f);
      p.CurveTo(x - r * 0.3f, y + r * 0.3f, x - r * 0.6f, y + r * 0.1f, x - r * 1.02f, y + r * 0.05f);
      p.Close();
      FillOut(p, f.hairColor);
      break;
    case Hair::Mohawk:
      // Four spikes at 150, 120, 90 and 60 degrees, from the back of the head over its top. Each
      // starts inside the head at 0.9 of its radius, so no gap opens, and its tip stands 0.14
      // further out. All four go into one path that is filled once.
      for (int i = 0; i < 4; ++i) {
        const float a = (150 - i * 30) * engine::Mathf::Deg2Rad;
        const float bx = x + r * 0.9f * std::cos(a), by = y + r * 0.9f * std::sin(a);
        p.Polygon({{bx - 0.04f, by - 0.02f}, {bx + std::cos(a) * 0.14f, by + std::sin(a) * 0.14f}, {bx + 0.04f, by - 0.02f}});
      }
      FillOut(p, f.hairColor);
      break;
    case Hair::Topknot:
      p.MoveTo(x - r * 1.02f, y + r * 0.1f);
      p.CurveTo(x - r * 1.0f, y + r * 1.2f, x + r * 0.9f, y + r * 1.3f, x + r * 1.0f, y + r * 0.4f);
      p.CurveTo(x + r * 0.3f, y + r * 0.6f, x - r * 0.4f, y + r * 0.4f, x - r * 1.02f, y + r * 0.1f);
      p.Close();
      FillOut(p, f.hairColor);
      p.Circle(x - r * 0.15f, y + r * 1.22f, 0.06f);
      FillOut(p, f.hairColor);
      break;
    case Hair::Spiky:
      p.MoveTo(x - r * 1.05f, y + r * 0.1f);
      // A zigzag from back to front. Each pass goes out to a tip at 1.45 radii and back to a notch
      // on the head's edge, 0.5 radians past a0. The first tip is at 155 degrees and its notch
      // near 141; the next tip follows 33 degrees on, at 122.
      for (int i = 0; i < 5; ++i) {
        const float a0 = (170 - i * 33) * engine::Mathf::Deg2Rad, a1 = (155 - i * 33) * engine::Mathf::Deg2Rad;
        p.LineTo(x + r * 1.45f * std::cos(a1), y + r * 1.45f * std::sin(a1));
        p.LineTo(x + r * 1.0f * std::cos(a0 - 0.5f), y + r * 1.0f * std::sin(a0 - 0.5f));
      }
      p.LineTo(x + r * 1.0f, y + r * 0.3f);
      p.CurveTo(x + r * 0.3f, y + r * 0.55f, x - r * 0.4f, y + r * 0.4f, x - r * 1.05f, y + r * 0.1f);
      p.Close();
      FillOut(p, f.hairColor);
      break;
  }
}

// Robot, penguin and skull return early, so the usual mouth and the monocle are drawn only for the
// other heads.
void Face(Painter& p, const Figure& f) {
  const float x = kHeadX, y = kHeadY;
  if (f.head == HeadKind::Robot) {
    for (float ex : {0.03f, 0.12f}) {
      p.Circle(x + ex, y - 0.005f, 0.025f);
      p.Fill(C::Hex(0x5CF2FF));
    }
    return;
  }
  const bool skull = f.head == HeadKind::Skull;
  // Nose, mouth, blush and monocle are all measured from this height, so they move with a frog's
  // raised eyes.
  const float ey = f.head == HeadKind::Frog ? y + kHeadR * 0.75f : y + 0.01f;
  for (float ex : {0.03f, 0.13f}) {
    if (f.head == HeadKind::Alien) {
      p.Ellipse(x + ex, ey, 0.04f, 0.05f);
      p.Fill(kInk);
      // An alien's eyes are plain dark ovals, so the highlight below is skipped.
      continue;
    }
    p.Ellipse(x + ex, ey, skull ? 0.04f : 0.026f, skull ? 0.045f : 0.036f);
    // A panda's eyes are reversed, white with a dark dot, because HeadShape has put dark patches
    // under them.
    p.Fill(f.head == HeadKind::Panda ? C::Hex(0xFFFFFF) : kInk);
    if (!skull) {
      // The dot has the same offset in both eyes, up and toward +x, so they look the same way.
      p.Circle(x + ex + 0.008f, ey + 0.014f, 0.009f);
      p.Fill(f.head == HeadKind::Panda ? kInk : C::Hex(0xFFFFFF));
    }
  }
  // Blush, nose and mouth.
  if (!skull && f.head != HeadKind::Alien && f.head != HeadKind::Penguin) {
    // Half transparent, so the skin or fur colour shows through.
    p.Ellipse(x + 0.15f, ey - 0.055f, 0.03f, 0.016f);
    p.Fill(C::WithAlpha(C::Hex(0xFF6F8A), 0.5f));
  }
  if (f.head == HeadKind::Penguin) {
    p.Polygon({{x + 0.12f, ey - 0.03f}, {x + 0.24f, ey - 0.06f}, {x + 0.12f, ey - 0.08f}});
    FillOut(p, C::Hex(0xFFA62B));
    return;
  }
  if (f.head == HeadKind::Cat || f.head == HeadKind::Fox || f.head == HeadKind::Bear || f.head == HeadKind::Bunny) {
    p.Ellipse(x + 0.1f, ey - 0.05f, 0.022f, 0.015f);
    p.Fill(kInk);
  }
  if (skull) {
    p.Polygon({{x + 0.08f, ey - 0.04f}, {x + 0.1f, ey - 0.07f}, {x + 0.06f, ey - 0.07f}});
    p.Fill(kInk);
    // The three lines are gathered in one path, so the single Stroke after the loop draws them
    // all.
    for (float mx : {0.03f, 0.07f, 0.11f}) {
      p.MoveTo(x + mx, ey - 0.1f);
      p.LineTo(x + mx, ey - 0.14f);
    }
    p.Stroke(kInk, 0.012f);
    return;
  }
  p.MoveTo(x + 0.05f, ey - 0.08f);
  // The control points lie below the ends of the line, which bends it into a smile.
  p.CurveTo(x + 0.07f, ey - 0.11f, x + 0.11f, ey - 0.11f, x + 0.13f, ey - 0.08f);
  p.Stroke(kInk, 0.016f);
  if (f.extras & kMonocle) {
    // Centred on the front eye, the one at 0.13.
    p.Circle(x + 0.13f, ey, 0.04f);
    p.Stroke(C::Hex(0xFFC93D), 0.012f);
  }
}

void Beard(Painter& p, const Figure& f) {
  if (!(f.extras & kBeard)) return;
  const float x = kHeadX, y = kHeadY;
  p.MoveTo(x - 0.12f, y - 0.04f);
  p.CurveTo(x - 0.1f, y - 0.3f, x + 0.18f, y - 0.3f, x + 0.2f, y - 0.04f);
  p.CurveTo(x + 0.12f, y - 0.1f, x + 0.04f, y - 0.1f, x - 0.12f, y - 0.04f);
  p.Close();
  // Hair decides the colour when there is any. The last roster row has near-white hair and a red
  // extraColor, so its beard is white and its cape red. The wizard has no hair, so his beard takes
  // extraColor.
  FillOut(p, f.hair != Hair::None ? f.hairColor : f.extraColor);
}

// Places each hat from the head's centre and from top, the highest point of the round head at y
// 0.75. Brims start lower to cover the hairline; the cap's edge is at 0.55 + 0.3 * 0.2 = 0.61.
// Within a case, later shapes cover earlier ones.
void HatShape(Painter& p, const Figure& f) {
  const float x = kHeadX, y = kHeadY, r = kHeadR;
  const Color c = f.hatColor;
  const float top = y + r;
  switch (f.hat) {
    case Hat::None:
      break;
    case Hat::Cap:
      p.MoveTo(x - r * 1.0f, y + r * 0.3f);
      p.CurveTo(x - r * 1.0f, top + 0.12f, x + r * 1.0f, top + 0.12f, x + r * 1.0f, y + r * 0.3f);
      p.Close();
      Shade(p, c, x, top, r);
      // The peak is a separate shape on the +x side, reaching x 0.32 in front of the face.
      p.MoveTo(x + r * 0.5f, y + r * 0.4f);
      p.CurveTo(x + r * 1.2f, y + r * 0.5f, x + r * 1.6f, y + r * 0.4f, x + r * 1.6f, y + r * 0.3f);
      p.LineTo(x + r * 0.5f, y + r * 0.25f);
      p.Close();
      FillOut(p, C::Darken(c, 0.15f));
      p.Circle(x, top + 0.005f, 0.02f);
      p.Fill(C::Lighten(c, 0.4f));
      break;
    case Hat::Headband:
      p.RoundRect(x - r * 1.02f, y + r * 0.35f, 2.04f * r, 0.06f, 0.02f);
      FillOut(p, c);
      p.MoveTo(x - r * 1.0f, y + r * 0.5f);
      p.CurveTo(x - r * 1.4f, y + r * 0.5f, x - r * 1.5f, y + r * 0.1f, x - r * 1.7f, y);
      // Stroked twice, like the near arm: the ink line first, then the narrower coloured one over
      // it.
      p.Stroke(kInk, 0.05f);
      p.MoveTo(x - r * 1.0f, y + r * 0.5f);
      p.CurveTo(x - r * 1.4f, y + r * 0.5f, x - r * 1.5f, y + r * 0.1f, x - r * 1.7f, y);
      p.Stroke(c, 0.028f);
      break;
    case Hat::Wizard:
      p.MoveTo(x - r * 1.3f, y + r * 0.45f);
      p.CurveTo(x - r * 0.6f, y + r * 0.7f, x - r * 0.2f, top + 0.28f, x - r * 0.6f, top + 0.36f);
      p.CurveTo(x + r * 0.3f, top + 0.25f, x + r * 0.6f, y + r * 0.8f, x + r * 1.3f, y + r * 0.45f);
      p.Close();
      Shade(p, c, x, top, r);
      p.Star(x + 0.02f, top + 0.04f, 0.035f, 0.014f, 5);
      p.Fill(C::Hex(0xFFE45C));
      break;
    case Hat::KnightHelm:
      // Opaque and slightly larger than the head, so it hides the face painted before it. The slit
      // then has to be drawn on top.
      p.Circle(x, y + 0.01f, r * 1.07f);
      p.FillLinear(x, top, x, y - r, C::Lighten(c, 0.3f), C::Darken(c, 0.15f), true);
      p.Stroke(kInk, kLine);
      p.RoundRect(x - 0.02f, y - 0.02f, r * 1.1f, 0.045f, 0.02f);  // eye slit
      p.Fill(kInk);
      p.MoveTo(x - 0.02f, top + 0.02f);  // plume
      p.CurveTo(x - 0.1f, top + 0.14f, x - 0.24f, top + 0.1f, x - 0.28f, top - 0.02f);
      p.CurveTo(x - 0.18f, top + 0.02f, x - 0.1f, top, x - 0.02f, top + 0.02f);
      p.Close();
      FillOut(p, f.extraColor);
      break;
    case Hat::Crown:
    case Hat::Tiara: {
      // Crown and tiara share one outline and differ in size: half-width 0.15 and height 0.1 for
      // the crown, 0.11 and 0.06 for the tiara. The middle point is the tallest at 1.2 times the
      // height, with notches at half of it on both sides.
      const float w = f.hat == Hat::Crown ? r * 0.75f : r * 0.55f, h = f.hat == Hat::Crown ? 0.1f : 0.06f;
      const float base = top - 0.04f;
      p.Polygon({{x - w, base}, {x + w, base}, {x + w + 0.01f, base + h}, {x + w * 0.5f, base + h * 0.5f},
                 {x, base + h * 1.2f}, {x - w * 0.5f, base + h * 0.5f}, {x - w - 0.01f, base + h}});
      p.FillLinear(x, base + h, x, base, C::Lighten(c, 0.4f), c, true);
      p.Stroke(kInk, kLine * 0.8f);
      p.Circle(x, base + 0.025f, 0.016f);
      p.Fill(f.hat == Hat::Crown ? C::Hex(0xE8343B) : C::Hex(0x6FC3FF));
      break;
    }
    case Hat::Bow:
      for (float s : {-1.0f, 1.0f}) {
        p.Polygon({{x - 0.06f, top - 0.01f}, {x - 0.06f + s * 0.1f, top + 0.05f}, {x - 0.06f + s * 0.1f, top - 0.07f}});
        FillOut(p, c);
      }
      // The knot comes last to hide the point where the two loops meet.
      p.Circle(x - 0.06f, top - 0.01f, 0.03f);
      FillOut(p, C::Lighten(c, 0.2f));
      break;
    case Hat::Pirate:
      p.MoveTo(x - r * 1.4f, y + r * 0.5f);
      p.CurveTo(x - r * 0.8f, top + 0.16f, x + r * 0.8f, top + 0.16f, x + r * 1.4f, y + r * 0.5f);
      p.CurveTo(x + r * 0.5f, y + r * 0.75f, x - r * 0.5f, y + r * 0.75f, x - r * 1.4f, y + r * 0.5f);
      p.Close();
      FillOut(p, c);
      p.Circle(x + 0.02f, top + 0.02f, 0.03f);
      p.Fill(C::Hex(0xFFFFFF));
      p.MoveTo(x - r * 1.2f, y + r * 0.58f);
      p.CurveTo(x - r * 0.5f, y + r * 0.85f, x + r * 0.5f, y + r * 0.85f, x + r * 1.2f, y + r * 0.58f);
      p.Stroke(C::Hex(0xFFC93D), 0.014f);
      break;
    case Hat::Leaf:
      p.MoveTo(x, top - 0.01f);
      p.CurveTo(x - 0.04f, top + 0.1f, x + 0.12f, top + 0.16f, x + 0.2f, top + 0.12f);
      p.CurveTo(x + 0.14f, top + 0.02f, x + 0.06f, top - 0.02f, x, top - 0.01f);
      p.Close();
      FillOut(p, c);
      p.MoveTo(x + 0.02f, top);
      p.LineTo(x + 0.16f, top + 0.11f);
      p.Stroke(C::Lighten(c, 0.4f), 0.01f);
      break;
    case Hat::Chef:
      p.RoundRect(x - r * 0.8f, y + r * 0.5f, 1.6f * r, 0.1f, 0.02f);
      FillOut(p, c);
      for (float dx : {-0.09f, 0.0f, 0.09f}) p.Circle(x + dx, top + 0.09f, 0.075f);
      FillOut(p, c);
      // The band is filled again without an outline and shifted by 0.01. This paints over its
      // upper edge line, so band and puffs look like one piece, while the line at the sides and
      // bottom stays.
      p.RoundRect(x - r * 0.8f + 0.01f, y + r * 0.5f + 0.01f, 1.6f * r - 0.02f, 0.1f, 0.02f);
      p.Fill(c);
      break;
    case Hat::Viking:
      // The horns go first, so the helmet painted after them covers their roots.
      for (float s : {-1.0f, 1.0f}) {
        const float hx = x + s * r * 0.85f;
        p.MoveTo(hx - 0.03f, y + r * 0.5f);
        p.CurveTo(hx + s * 0.08f, y + r * 0.7f, hx + s * 0.12f, top + 0.08f, hx + s * 0.06f, top + 0.14f);
        p.CurveTo(hx + s * 0.02f, top + 0.06f, hx - s * 0.02f, y + r * 0.8f, hx + 0.03f, y + r * 0.75f);
        p.Close();
        FillOut(p, C::Hex(0xFFF1D0));
      }
      p.MoveTo(x - r * 1.02f, y + r * 0.35f);
      p.CurveTo(x - r * 1.0f, top + 0.08f, x + r * 1.0f, top + 0.08f, x + r * 1.02f, y + r * 0.35f);
      p.Close();
      p.FillLinear(x, top, x, y, C::Lighten(c, 0.3f), c, true);
      p.Stroke(kInk, kLine);
      break;
    case Hat::Astronaut:
      p.Circle(x, y + 0.01f, r * 1.25f);
      // The glass goes on after the face, so both colours are mostly transparent; an opaque fill
      // would hide the head.
      p.FillRadial(x - 0.06f, y + 0.08f, 0.02f, r * 1.3f, C::WithAlpha(C::Hex(0xFFFFFF), 0.3f),
                   C::WithAlpha(c, 0.12f), true);
      p.Stroke(C::Hex(0x6A7A8A), kLine);
      p.Ellipse(x - 0.07f, y + 0.12f, 0.05f, 0.03f);
      p.Fill(C::WithAlpha(C::Hex(0xFFFFFF), 0.8f));
      break;
    case Hat::Cowboy:
      p.Ellipse(x, y + r * 0.55f, r * 1.6f, 0.05f);
      FillOut(p, C::Darken(c, 0.1f));
      p.MoveTo(x - r * 0.8f, y + r * 0.55f);
      p.CurveTo(x - r * 0.9f, top + 0.1f, x + r * 0.9f, top + 0.1f, x + r * 0.8f, y + r * 0.55f);
      p.Close();
      Shade(p, c, x, top, r);
      p.RoundRect(x - r * 0.8f, y + r * 0.6f, 1.6f * r, 0.03f, 0.01f);
      p.Fill(C::Hex(0x5A3A22));
      break;
    case Hat::Halo:
      p.Ellipse(x, top + 0.07f, 0.12f, 0.035f);
      p.Stroke(C::Hex(0xB89A1A), 0.04f);
      p.Ellipse(x, top + 0.07f, 0.12f, 0.035f);
      p.Stroke(c, 0.024f);
      break;
    case Hat::DinoHood: {
      p.Circle(x, y + 0.01f, r * 1.15f);
      Shade(p, c, x, y, r);
      // The hood has just covered the whole head, so a circle in the skin colour opens it again
      // for the face that Model paints next.
      p.Circle(x + 0.06f, y - 0.01f, r * 0.78f);  // the face opening
      p.Fill(f.skin);
      for (int i = 0; i < 4; ++i) {  // spikes along the back
        // The angles 100, 128, 156 and 184 run from just behind the top of the hood down its back.
        const float a = (100 + i * 28) * engine::Mathf::Deg2Rad;
        const float bx = x + r * 1.15f * std::cos(a), by = y + 0.01f + r * 1.15f * std::sin(a);
        // The base lies along the rim, 0.035 to each side at right angles to the radius, and the
        // tip points 0.07 outward along the radius. This keeps each spike upright on the curve.
        p.Polygon({{bx - 0.035f * std::sin(a), by + 0.035f * std::cos(a)}, {bx + 0.07f * std::cos(a), by + 0.07f * std::sin(a)},
                   {bx + 0.035f * std::sin(a), by - 0.035f * std::cos(a)}});
      }
      FillOut(p, C::Hex(0xFFD23D));
      break;
    }
    case Hat::TopHat:
      p.Ellipse(x, y + r * 0.7f, r * 1.25f, 0.04f);
      FillOut(p, c);
      // Painted after the brim, so it hides the brim's far edge and appears to stand in it.
      p.RoundRect(x - r * 0.7f, y + r * 0.7f, 1.4f * r, 0.22f, 0.02f);
      FillOut(p, c);
      p.RoundRect(x - r * 0.7f, y + r * 0.7f + 0.03f, 1.4f * r, 0.04f, 0);
      p.Fill(C::Hex(0xD62B3A));
      break;
    case Hat::Beanie:
      p.MoveTo(x - r * 1.04f, y + r * 0.3f);
      p.CurveTo(x - r * 1.0f, top + 0.1f, x + r * 1.0f, top + 0.1f, x + r * 1.04f, y + r * 0.3f);
      p.Close();
      Shade(p, c, x, top, r);
      // The cuff covers the cap's lower edge line.
      p.RoundRect(x - r * 1.06f, y + r * 0.22f, 2.12f * r, 0.07f, 0.03f);
      FillOut(p, C::Darken(c, 0.12f));
      p.Circle(x, top + 0.08f, 0.045f);
      FillOut(p, C::Hex(0xFFFFFF));
      break;
    case Hat::Party:
      p.Polygon({{x - r * 0.6f, top - 0.05f}, {x + r * 0.6f, top - 0.05f}, {x + 0.03f, top + 0.22f}});
      FillOut(p, c);
      p.MoveTo(x - r * 0.35f, top + 0.03f);
      p.LineTo(x + r * 0.45f, top + 0.01f);
      p.Stroke(C::Hex(0xFFFFFF), 0.025f);
      p.Circle(x + 0.03f, top + 0.23f, 0.035f);
      FillOut(p, C::Hex(0xFFD23D));
      break;
    case Hat::ElfCap:
      p.MoveTo(x - r * 1.05f, y + r * 0.3f);
      p.CurveTo(x - r * 0.9f, top + 0.06f, x + r * 0.2f, top + 0.1f, x + r * 1.04f, y + r * 0.3f);
      p.Close();
      Shade(p, c, x, top, r);
      p.MoveTo(x - r * 0.5f, top);
      p.CurveTo(x - r * 1.2f, top + 0.06f, x - r * 1.6f, top - 0.02f, x - r * 1.9f, y + r * 0.4f);
      p.CurveTo(x - r * 1.3f, y + r * 0.7f, x - r * 1.0f, y + r * 0.6f, x - r * 0.9f, y + r * 0.5f);
      p.Close();
      FillOut(p, c);
      p.MoveTo(x + 0.04f, top + 0.02f);
      p.CurveTo(x + 0.08f, top + 0.12f, x + 0.14f, top + 0.16f, x + 0.18f, top + 0.17f);
      p.Stroke(C::Hex(0xE8343B), 0.02f);
      break;
    case Hat::Antennae:
      for (float dx : {-0.05f, 0.08f}) {
        p.MoveTo(x + dx, top - 0.02f);
        p.LineTo(x + dx * 1.6f + 0.02f, top + 0.1f);
      }
      p.Stroke(kInk, 0.02f);
      // Uses the same formula as the stalk ends, x -0.06 and 0.148, so each ball sits on its
      // stalk. The stalks are stroked first and the balls cover their tips.
      for (float dx : {-0.05f, 0.08f}) p.Circle(x + dx * 1.6f + 0.02f, top + 0.11f, 0.03f);
      FillOut(p, c);
      break;
  }
}

}  // namespace

// Indexes 0 to 31 use the table; any other, negative ones included, is mixed. Only side 1 is
// mirrored, and every other value counts as side 0.
CharacterArt::Sprites CharacterArt::Model(int characterIndex, int side) {
  const Figure f = characterIndex >= 0 && characterIndex < kDesigned ? kRoster[characterIndex] : Mixed(characterIndex);
  const bool mirror = side == 1;
  // Names count from 1 while indexes count from 0: index 0 on side 0 gives Player1_Side0_Body.
  const std::string name = "Player" + std::to_string(characterIndex + 1) + "_Side" + (mirror ? "1" : "0");
  // Both painters use these bounds, so the shadow and the body line up when placed at the same
  // point.
  const float x0 = -0.46f, x1 = 0.46f, y0 = -0.08f, y1 = 1.04f;
  Sprites out;
  {
    Painter p(x0, y0, x1, y1);
    p.Ellipse(0, 0.01f, 0.24f, 0.07f);
    // The fade reaches zero at 0.24, the ellipse's half-width, so the shadow has no hard edge at
    // its left and right ends.
    p.FillRadial(0, 0.01f, 0, 0.24f, C::WithAlpha(C::Hex(0x000000), 0.32f), C::WithAlpha(C::Hex(0x000000), 0));
    out.shadow = p.Sprite(name + "_Shadow");
  }
  Painter p(x0, y0, x1, y1);
  // From here each call may cover what came before. The hair at the back goes over the body but
  // under the head, and the fringe goes under the face.
  BackLayers(p, f);
  BodyParts(p, f);
  HairBack(p, f);
  AnimalEars(p, f);
  HeadShape(p, f);
  HairFront(p, f);
  // A hood frames the face, so it goes under it; every other hat sits on top.
  if (f.hat == Hat::DinoHood) HatShape(p, f);
  Face(p, f);
  Beard(p, f);
  if (f.hat != Hat::DinoHood) HatShape(p, f);
  // Only the body is mirrored. The shadow is centred on x 0 and looks the same both ways.
  out.body = p.Sprite(name + "_Body", mirror);
  return out;
}

}  // namespace content
