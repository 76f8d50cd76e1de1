#pragma once
#include <memory>

#include "platform/engine/AudioClip.h"
#include "platform/engine/MonoBehaviour.h"

namespace engine {

// Plays a clip. Without a sound device the state is kept all the same, so that "is playing"
// reads the same headless: a clip that does not loop stops after its length of game time.
class AudioSource : public MonoBehaviour {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;

  float volume() const { return volume_; }
  void SetVolume(float v);
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  bool isPlaying() const;
  float time() const;  // seconds into the clip

  void OnDestroy() override;

  // Where the sound goes: a device installs one; the default does nothing.
  struct Device {
    virtual ~Device() = default;
    virtual void Play(AudioSource&) {}
    virtual void Stop(AudioSource&) {}
    virtual void Pause(AudioSource&, bool /*paused*/) {}
    virtual void Volume(AudioSource&) {}
    virtual void OneShot(AudioSource&, const std::shared_ptr<AudioClip>&, float /*volume*/) {}
  };
  static void SetDevice(Device* device);
  static Device& device();

 private:
  float volume_ = 1.0f;
  bool playing_ = false;
  bool paused_ = false;
  float startedAt_ = 0;
  float pausedAt_ = 0;
};

}  // namespace engine
