/*
 * Works out a graphic's rectangle from its transform: centre (200, 50), size 100 by 100 and scale
 * 2 give {100, -50, 200, 200}.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace engine::ui {

Rect Graphic::rect() const {
  Vector3 p = transform()->position();
  Vector3 s = transform()->lossyScale();
  float w = size.x * s.x, h = size.y * s.y;
  return {p.x - w * 0.5f, p.y - h * 0.5f, w, h};
}

}  // namespace engine::ui
