#pragma once
#include "Assets/JXGameCore/Singleton.h"

namespace game {

enum class MusicState : int { Off = 0, Menu = 1, Game = 2, SingleTrack = 3, Hold = 4 };

// Music and sound effects of the game.
class AudioManager : public jx::Singleton<AudioManager> {
 public:
  // Named effects played through PlaySound.
  static constexpr const char* kWrongTap = "wrong";
  static constexpr const char* kSpecialAlert = "special-alert";
  static constexpr const char* kMeterLoop = "meter-loop";

  void PlayRightHitSound() {}
  void PlayLeftHitSound() {}
  void PlayComboSound() {}
  void PlaySpecialClearSound() {}
  void PlayDeathSoundA() {}
  void PlayDeathSoundB() {}
  void PlaySound(const char* /*name*/) {}
  void StopSound(const char* /*name*/) {}
  void SetMusicState(MusicState state) { music_ = state; }
  MusicState musicState() const { return music_; }

 private:
  MusicState music_ = MusicState::Off;
};

}  // namespace game
