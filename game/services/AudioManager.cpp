/*
 * Plays the background music and the game's sound effects through audio sources. Music is pulled,
 * not pushed: SetMusicState only stops the source and records the state, and Update, finding the
 * source idle on a later frame, picks a clip for that state. Effects go through PlaySound,
 * directly or after a random clip or an idle pool source has been chosen, so the sound setting is
 * tested in one place for them.
 */
#include "game/services/AudioManager.h"

#include "game/content/ContentNames.h"
#include "game/data/LocalStats.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/tween/TweenKit.h"

namespace game {

namespace {

// A clip that fails to load still takes its place, so the result has count entries.
std::vector<AudioManager::Clip> LoadMusic(std::string_view prefix, int count) {
  std::vector<AudioManager::Clip> out;
  for (int i = 0; i < count; ++i) out.push_back(engine::Resources::LoadClip(content::MusicName(prefix, i)));
  return out;
}

}  // namespace

void AudioManager::Awake() {
  // A later component returns before loading, so its music sets stay empty.
  if (Instance) return;
  Instance = this;
  GameMusic = LoadMusic(content::kGameMusicPrefix, content::kGameMusicCount);
  MenuMusic = LoadMusic(content::kMenuMusicPrefix, content::kMenuMusicCount);
}

bool AudioManager::SoundOn() {
  LocalStats* stats = LocalStats::Instance();
  // Without LocalStats the sound counts as off.
  return stats && stats->GetSoundOn();
}

void AudioManager::Update() {
  engine::AudioSource* music = MusicSource;
  if (!music) return;
  // State is kept while the sound is off, so switching it on again lets this method restart the
  // right music.
  if (!SoundOn()) {
    if (music->isPlaying()) music->Stop();
    return;
  }
  if (music->isPlaying() || State == MusicState::Hold) return;
  // A fade left running from the last state (the play button's) would silence the new clip.
  tween::Kill(music);
  // Put back on every start, since a fade may have left the source at a lower volume.
  music->SetVolume(kMusicVolume);
  Clip clip;
  // The upper bound of Range is exclusive: a set of 3 clips gives index 0, 1 or 2.
  if (State == MusicState::Menu && !MenuMusic.empty())
    clip = MenuMusic[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(MenuMusic.size())))];
  else if (State == MusicState::InGame && !GameMusic.empty())
    clip = GameMusic[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(GameMusic.size())))];
  else if (State == MusicState::Single)
    clip = SingleMusic;
  // An empty entry (or Off) plays nothing, and the next frame chooses again.
  music->clip = clip;
  music->Play();
}

void AudioManager::SetMusicState(MusicState state) {
  // Returning here keeps the running clip from being cut when the same state is set twice.
  if (state == State) return;
  if (MusicSource) MusicSource->Stop();
  State = state;
}

void AudioManager::PlaySound(engine::AudioSource* source) {
  if (!source || !SoundOn()) return;
  source->Stop();
  source->Play();
}

void AudioManager::StopSound(engine::AudioSource* source) {
  if (source) source->Stop();
}

// The clip is assigned before PlaySound tests the setting; an empty list must return first, as
// there is no index to draw.
void AudioManager::PlayRandomClip(engine::AudioSource* source, const std::vector<Clip>& clips) {
  if (!source || clips.empty()) return;
  source->clip = clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
  PlaySound(source);
}

// Only idle sources are taken, so quick hits overlap instead of cutting each other off.
void AudioManager::PlayFromPool(const std::vector<Source>& pool) {
  for (engine::AudioSource* s : pool) {
    if (s && !s->isPlaying()) {
      PlaySound(s);
      return;
    }
  }
}

void AudioManager::PlayClickSound() { PlaySound(ClickSource); }
void AudioManager::PlayStartSound() { PlayRandomClip(StartSource, StartClips); }
void AudioManager::PlayDeathSoundA() { PlayRandomClip(DeathSourceA, DeathClipsA); }
void AudioManager::PlayDeathSoundB() { PlayRandomClip(DeathSourceB, DeathClipsB); }
void AudioManager::PlayComboSound() { PlayRandomClip(ComboSource, ComboClips); }
void AudioManager::PlaySpecialClearSound() { PlayRandomClip(SpecialClearSource, SpecialClearClips); }
void AudioManager::PlayRightHitSound() { PlayFromPool(RightHitSources); }
void AudioManager::PlayLeftHitSound() { PlayFromPool(LeftHitSources); }
void AudioManager::PlayLevelCompleteSound() { PlaySound(LevelCompleteSource); }

}  // namespace game
