#pragma once
#include "platform/engine/Math.h"

namespace content {

// What a theme's world is made of. Each theme starts from its three palette colours (background,
// text, accent) and picks a floor, a kind of monster and a bit of scenery that stand out against
// that background and from the other themes.
struct ThemeStyle {
  enum class Floor { Grass, Sand, Ice, Basalt, Frosting, Neon, Planks, Crystal, Bricks };
  enum class Creature { Slime, Crab, Yeti, Imp, Jelly, Ghost, Puffer, Alien, Bat };
  enum class Scenery { Cloud, BeachBall, Pine, EmberRock, Lollipop, Moon, Buoy, Planet, Lantern };

  using Color = engine::Color;
  int theme = 0;
  // The palette of the theme's screens.
  Color background, text, accent;
  // Tiles: top faces by parity, the two side faces, the lighter rim and the pattern's colours.
  Color top[2];
  Color sideLeft, sideRight;
  Color rim;
  Color detail, detail2;
  Floor floor = Floor::Grass;
  // Block base under chunks and turns: its faces and the colour of its layers.
  Color baseLeft, baseRight, baseLayer;
  Scenery scenery = Scenery::Cloud;
  Creature creature = Creature::Slime;
  // Monster bodies: warm for right, cool for left, violet for special; outlines are darker.
  Color right, left, special;
  Color outline;

  static const ThemeStyle& Get(int theme);  // theme outside 0..8 gives theme 0
};

}  // namespace content
