#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace engine {

// An orthographic camera; the main camera is the first enabled one tagged "MainCamera".
class Camera : public MonoBehaviour {
 public:
  float orthographicSize = 5.0f;  // half the view height in world units
  Color backgroundColor = Color::black();

  static Camera* main();
  // World to screen pixels (origin bottom-left) for a screen of that size.
  Vector2 WorldToScreenPoint(Vector3 world, int screenWidth, int screenHeight) const;
  Vector3 ScreenToWorldPoint(Vector2 screen, int screenWidth, int screenHeight) const;
};

}  // namespace engine
