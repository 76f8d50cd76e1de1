#pragma once
// Measures of a picture that tests compare: its dominant colour and where its mass lies.
#include "platform/engine/Math.h"
#include "platform/engine/Sprite.h"

namespace testing_support {

struct PixelStats {
  // The colour the eye reads first: among clearly opaque, clearly coloured pixels (outlines,
  // eyes and highlights left out), the mean colour of the most common hue.
  static engine::Color Dominant(const engine::Texture& t);
  // The mean colour of the clearly opaque pixels.
  static engine::Color Mean(const engine::Texture& t);
  // How different two colours look: the CIE 1976 distance in Lab space (about 2 is just
  // noticeable, above 25 the colours are plainly different).
  static float DeltaE(engine::Color a, engine::Color b);
  // The picture flipped left to right.
  static engine::Texture Mirrored(const engine::Texture& t);
  // Opaque pixels (alpha above 128).
  static int Opaque(const engine::Texture& t);
  // Horizontal centre of the opaque pixels relative to the sprite's pivot, in world units.
  static float CentroidX(const engine::Sprite& s);
  // Share of pixels whose colour or alpha differ noticeably (same sizes only).
  static float Difference(const engine::Texture& a, const engine::Texture& b);
};

}  // namespace testing_support
