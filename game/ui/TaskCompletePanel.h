#pragma once
#include "game/services/AudioManager.h"
#include "platform/engine/MonoBehaviour.h"

namespace game {

// Shown when the level's task is done.
class TaskCompletePanel : public engine::MonoBehaviour {
 public:
  void Show() {
    ++shown;
    if (AudioManager* audio = AudioManager::Instance) audio->PlayLevelCompleteSound();
  }
  int shown = 0;
};

}  // namespace game
