#include "game/ui/UiSounds.h"

#include <cstring>

#include "game/services/AudioManager.h"

namespace game {

void PlayUiSound(const char* name) {
  AudioManager* audio = AudioManager::Instance;
  if (!audio || !name) return;
  if (std::strcmp(name, kClickSound) == 0) audio->PlayClickSound();
  else if (std::strcmp(name, kStartSound) == 0) audio->PlayStartSound();
  else if (std::strcmp(name, kLevelCompleteSound) == 0) audio->PlayLevelCompleteSound();
}

}  // namespace game
