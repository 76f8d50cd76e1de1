/*
 * Keeps play state against the engine's game time and tells the installed device of each change.
 * Position is derived from startedAt_, not counted, so Play, Pause and UnPause only move
 * timestamps.
 */
#include "platform/engine/AudioSource.h"

#include "platform/engine/Engine.h"

namespace engine {
namespace {
AudioSource::Device g_silent;
// Never null, so callers need no check; SetDevice(nullptr) returns to the silent one.
AudioSource::Device* g_device = &g_silent;
}  // namespace

void AudioSource::SetDevice(Device* device) { g_device = device ? device : &g_silent; }
AudioSource::Device& AudioSource::device() { return *g_device; }

void AudioSource::SetVolume(float v) {
  volume_ = v < 0 ? 0 : (v > 1 ? 1 : v);
  g_device->Volume(*this);
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  startedAt_ = Engine::Current().time();
  g_device->Play(*this);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  g_device->Stop(*this);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  pausedAt_ = Engine::Current().time();
  g_device->Pause(*this, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  // Shifts the start by the length of the pause: started at 10, paused at 12 and resumed at 15
  // gives 13, so time() is still 2.
  startedAt_ += Engine::Current().time() - pausedAt_;
  g_device->Pause(*this, false);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
  if (c) g_device->OneShot(*this, c, volumeScale);
}

float AudioSource::time() const {
  if (!playing_ || !clip) return 0;
  float t = (paused_ ? pausedAt_ : Engine::Current().time()) - startedAt_;
  float len = clip->length();
  // A looping 3 second clip after 7 seconds reads 1. The length test keeps an empty clip from
  // looping here forever.
  if (loop && len > 0) {
    while (t >= len) t -= len;
  }
  return t;
}

bool AudioSource::isPlaying() const {
  if (!playing_ || paused_ || !clip) return false;
  return loop || Engine::Current().time() - startedAt_ < clip->length();
}

void AudioSource::OnDestroy() {
  if (playing_) g_device->Stop(*this);
  playing_ = false;
}

}  // namespace engine
