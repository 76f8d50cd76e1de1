#pragma once
#include <memory>

#include "platform/engine/Sprite.h"
#include "platform/engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of the colour
  float fillAmount = 1.0f;
};

}  // namespace engine::ui
