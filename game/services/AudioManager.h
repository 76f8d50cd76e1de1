#pragma once
// The scene's one sound component: background music by a small state, and one operation per
// game sound. The sound setting (LocalStats) gates the music and every effect.
//
//   if (AudioManager* audio = AudioManager::Instance) audio->PlayClickSound();
//   AudioManager::PlaySound(audio->MissSource);     // any source, gated by the setting
//   audio->SetMusicState(MusicState::InGame);        // stops the music; Update starts the set's
//
// Sources and effect clips are wired by the scene; the music clips are loaded by name when the
// component wakes. Every call is safe with a missing source or an empty clip list: it plays
// nothing.
#include <memory>
#include <vector>

#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Object.h"

namespace game {

enum class MusicState : int {
  Off = 0,     // nothing is started (after the player's death)
  Menu = 1,    // a random menu clip whenever none plays
  InGame = 2,  // a random in-game clip whenever none plays
  Single = 3,  // the one fixed clip
  Hold = 4,    // nothing is started (from the play button until the first tap)
};

class AudioManager : public engine::MonoBehaviour {
 public:
  using Source = engine::Ref<engine::AudioSource>;
  using Clip = std::shared_ptr<engine::AudioClip>;

  static constexpr float kMusicVolume = 0.5f;

  // The first AudioManager to wake; a later one is left silent.
  static inline engine::Ref<AudioManager> Instance;

  Source MusicSource;
  Source ClickSource;
  Source SpecialAlertSource;
  Source SpecialClearSource;
  Source MeterSource;
  std::vector<Source> RightHitSources;
  std::vector<Source> LeftHitSources;
  Source MissSource;
  Source StartSource;
  Source DeathSourceA;
  Source DeathSourceB;
  Source ComboSource;
  std::vector<Clip> SpecialClearClips;
  std::vector<Clip> StartClips;
  std::vector<Clip> DeathClipsA;
  std::vector<Clip> DeathClipsB;
  std::vector<Clip> ComboClips;
  Source LevelCompleteSource;
  MusicState State = MusicState::Off;
  std::vector<Clip> GameMusic;  // loaded at wake-up; a missing clip leaves an empty entry
  std::vector<Clip> MenuMusic;
  Clip SingleMusic;

  void Awake() override;
  // Keeps the music of the state going: a new random clip of its set each time none plays.
  void Update() override;

  // A change stops the music at once; the same state again does nothing.
  void SetMusicState(MusicState state);
  MusicState get_MusicState() const { return State; }

  // Restarts the source from the beginning when the sound setting is on.
  static void PlaySound(engine::AudioSource* source);
  // Stops the source, whatever the setting.
  static void StopSound(engine::AudioSource* source);
  static bool SoundOn();

  void PlayClickSound();
  void PlayStartSound();
  void PlayDeathSoundA();
  void PlayDeathSoundB();
  void PlayComboSound();
  void PlaySpecialClearSound();
  // The first idle source of the pool; silent when every one still plays.
  void PlayRightHitSound();
  void PlayLeftHitSound();
  void PlayLevelCompleteSound();

 private:
  // A random clip of the list becomes the source's clip (also with the setting off), then plays.
  static void PlayRandomClip(engine::AudioSource* source, const std::vector<Clip>& clips);
  static void PlayFromPool(const std::vector<Source>& pool);
};

}  // namespace game
