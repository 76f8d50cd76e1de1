#pragma once
#include "platform/engine/MonoBehaviour.h"

namespace game {

// The menu shown between rounds.
class HomeScreen : public engine::MonoBehaviour {
 public:
  void Show() { ++shown; }
  void ApplyThemeColors() {}
  int shown = 0;
};

}  // namespace game
