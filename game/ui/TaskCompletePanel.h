#pragma once
#include "platform/engine/MonoBehaviour.h"

namespace game {

// Shown when the level's task is done.
class TaskCompletePanel : public engine::MonoBehaviour {
 public:
  void Show() { ++shown; }
  int shown = 0;
};

}  // namespace game
