#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/AudioSource.h"

struct Mix_Chunk;

namespace engine::sdl {

// The sound device behind the engine's audio sources: each playing source holds one SDL_mixer
// channel; clips are converted to the device's format once and kept while they exist.
class MixerDevice : public AudioSource::Device {
 public:
  // Opens the default sound device; null (with one log line) when there is none, and the
  // sources then play silently.
  static std::unique_ptr<MixerDevice> Open();
  ~MixerDevice() override;
  MixerDevice(const MixerDevice&) = delete;
  MixerDevice& operator=(const MixerDevice&) = delete;

  void Play(AudioSource& s) override;
  void Stop(AudioSource& s) override;
  void Pause(AudioSource& s, bool paused) override;
  void Volume(AudioSource& s) override;
  void OneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volume) override;

  // The application went to the background (everything that sounds holds) or came back.
  void SetBackground(bool background);

  // What the device was told, for the source's channel (-1: none).
  int ChannelOf(const AudioSource& s) const;
  bool ChannelPlaying(int channel) const;
  bool ChannelPaused(int channel) const;
  int ChannelVolume(int channel) const;  // 0..128
  int ChannelLoops(int channel) const;   // -1: for ever

 private:
  MixerDevice() = default;
  struct Converted {
    std::weak_ptr<AudioClip> clip;
    std::vector<unsigned char> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  struct Channel {
    const AudioSource* owner = nullptr;  // null: a one-shot or free
    int loops = 0;
  };
  Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
  void PruneClips();
  int StartChannel(Mix_Chunk* chunk, int loops, const AudioSource* owner, float volume);

  int frequency_ = 0;
  unsigned short format_ = 0;
  int channels_ = 0;
  std::unordered_map<const AudioClip*, Converted> clips_;
  std::vector<Channel> channelState_;
  std::vector<int> heldByBackground_;
  bool background_ = false;
};

}  // namespace engine::sdl
