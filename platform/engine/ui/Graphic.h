#pragma once
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace engine::ui {

// Something drawn on the UI canvas: a rectangle of `size` canvas units centred on its object's
// position (canvas units, origin at the canvas's bottom-left), tinted by `color`.
class Graphic : public MonoBehaviour {
 public:
  Color color = Color::white();
  Vector2 size{100, 100};
  bool raycastTarget = true;
  int sortingOrder = 0;  // among graphics of the canvas; ties go by hierarchy order

  Rect rect() const;
  float alpha() const { return color.a; }
};

}  // namespace engine::ui
