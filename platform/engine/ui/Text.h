#pragma once
#include <string>

#include "platform/engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;  // UTF-8
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // A face by name (e.g. "WenQuanYi Micro Hei"); empty, or a face not installed: the renderer
  // picks the face that has the text's characters.
  std::string font;
};

}  // namespace engine::ui
