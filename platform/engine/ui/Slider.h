#pragma once
#include "platform/engine/MonoBehaviour.h"

namespace engine::ui {

// A control that holds a value; what it draws is its graphics' business.
class Slider : public MonoBehaviour {
 public:
  float value = 1;
};

}  // namespace engine::ui
