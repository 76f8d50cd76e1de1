/*
 * Looks the audio manager up on each call, so callers hold no reference.
 */
#include "game/ui/UiSounds.h"

#include "game/services/AudioManager.h"

namespace game {

void PlayUiSound(const char* name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(name);
}

}  // namespace game
