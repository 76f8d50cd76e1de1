#include "platform/engine/sdl/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"

namespace engine::sdl {
namespace {

constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }
float SourceVolume(const AudioSource& s) { return s.mute ? 0.0f : s.volume(); }

}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::Log(std::string("sound: no audio device (") + SDL_GetError() + "); playing silently");
    return nullptr;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Debug::Log(std::string("sound: no audio device (") + Mix_GetError() + "); playing silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerDevice> d(new MixerDevice());
  Mix_QuerySpec(&d->frequency_, &d->format_, &d->channels_);
  d->channelState_.resize(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)));
  return d;
}

MixerDevice::~MixerDevice() {
  if (&AudioSource::device() == this) AudioSource::SetDevice(nullptr);
  Mix_HaltChannel(-1);
  for (auto& [key, c] : clips_) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The last one out also stops what SDL started beside its subsystems (its D-Bus link).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void MixerDevice::PruneClips() {
  for (auto it = clips_.begin(); it != clips_.end();) {
    bool sounding = false;
    for (int ch = 0; ch < static_cast<int>(channelState_.size()) && !sounding; ++ch)
      sounding = Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk;
    if (it->second.clip.expired() && !sounding) {
      Mix_FreeChunk(it->second.chunk);
      it = clips_.erase(it);
    } else {
      ++it;
    }
  }
}

Mix_Chunk* MixerDevice::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return nullptr;
  if (auto it = clips_.find(clip.get()); it != clips_.end()) {
    if (it->second.clip.lock() == clip) return it->second.chunk;
  }
  PruneClips();
  const AudioClip& c = *clip;
  if (c.channels < 1 || c.channels > 8 || c.frequency < 1000 || c.frequency > 384000 || c.samples.empty()) {
    Debug::LogWarning("sound: clip '" + c.name + "' has no playable samples (" + std::to_string(c.channels) +
                      " channels at " + std::to_string(c.frequency) + " Hz)");
    return nullptr;
  }
  const size_t frames = c.samples.size() / static_cast<size_t>(c.channels);
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(c.channels), c.frequency,
                                               format_, static_cast<Uint8>(channels_), frequency_);
  if (!stream) {
    Debug::LogWarning("sound: cannot convert clip '" + c.name + "': " + SDL_GetError());
    return nullptr;
  }
  Converted conv;
  conv.clip = clip;
  SDL_AudioStreamPut(stream, c.samples.data(), static_cast<int>(frames * static_cast<size_t>(c.channels) * sizeof(float)));
  SDL_AudioStreamFlush(stream);
  conv.bytes.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
  int got = SDL_AudioStreamGet(stream, conv.bytes.data(), static_cast<int>(conv.bytes.size()));
  SDL_FreeAudioStream(stream);
  if (got <= 0) {
    Debug::LogWarning("sound: clip '" + c.name + "' converts to nothing");
    return nullptr;
  }
  conv.bytes.resize(static_cast<size_t>(got));
  conv.chunk = Mix_QuickLoad_RAW(conv.bytes.data(), static_cast<Uint32>(conv.bytes.size()));
  if (!conv.chunk) {
    Debug::LogWarning("sound: cannot load clip '" + c.name + "': " + Mix_GetError());
    return nullptr;
  }
  // The chunk points into bytes; a vector's buffer stays put when the vector is moved.
  auto& slot = clips_[clip.get()];
  if (slot.chunk) {
    Mix_HaltChannel(-1);  // cannot happen in practice: the old clip at this address is gone
    Mix_FreeChunk(slot.chunk);
  }
  slot = std::move(conv);
  return slot.chunk;
}

int MixerDevice::StartChannel(Mix_Chunk* chunk, int loops, const AudioSource* owner, float volume) {
  int ch = -1;
  for (int i = 0; i < static_cast<int>(channelState_.size()) && ch < 0; ++i)
    if (!Mix_Playing(i)) ch = i;
  if (ch < 0 && static_cast<int>(channelState_.size()) < kMostChannels) {
    ch = static_cast<int>(channelState_.size());
    channelState_.resize(static_cast<size_t>(Mix_AllocateChannels(ch * 2)));
  }
  if (ch < 0) return -1;  // every channel sounds; this sound is dropped
  // The volume goes first, so that the channel's last volume is never heard.
  Mix_Volume(ch, MixVolume(volume));
  if (Mix_PlayChannel(ch, chunk, loops) < 0) {
    Debug::LogWarning(std::string("sound: cannot play: ") + Mix_GetError());
    return -1;
  }
  channelState_[static_cast<size_t>(ch)] = {owner, loops};
  if (background_) {
    Mix_Pause(ch);
    heldByBackground_.push_back(ch);
  }
  return ch;
}

void MixerDevice::Play(AudioSource& s) {
  Stop(s);
  if (Mix_Chunk* chunk = ChunkFor(s.clip)) StartChannel(chunk, s.loop ? -1 : 0, &s, SourceVolume(s));
}

void MixerDevice::Stop(AudioSource& s) {
  int ch = ChannelOf(s);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channelState_[static_cast<size_t>(ch)].owner = nullptr;
  std::erase(heldByBackground_, ch);
}

void MixerDevice::Pause(AudioSource& s, bool paused) {
  int ch = ChannelOf(s);
  if (ch < 0) return;
  if (background_) {
    // Everything is held already; only what should sound again on return changes.
    std::erase(heldByBackground_, ch);
    if (!paused) heldByBackground_.push_back(ch);
    return;
  }
  if (paused)
    Mix_Pause(ch);
  else
    Mix_Resume(ch);
}

void MixerDevice::Volume(AudioSource& s) {
  if (int ch = ChannelOf(s); ch >= 0) Mix_Volume(ch, MixVolume(SourceVolume(s)));
}

void MixerDevice::OneShot(AudioSource& s, const std::shared_ptr<AudioClip>& clip, float volume) {
  if (Mix_Chunk* chunk = ChunkFor(clip)) StartChannel(chunk, 0, nullptr, SourceVolume(s) * volume);
}

void MixerDevice::SetBackground(bool background) {
  if (background == background_) return;
  background_ = background;
  if (background) {
    for (int ch = 0; ch < static_cast<int>(channelState_.size()); ++ch)
      if (Mix_Playing(ch) && !Mix_Paused(ch)) {
        Mix_Pause(ch);
        heldByBackground_.push_back(ch);
      }
  } else {
    for (int ch : heldByBackground_) Mix_Resume(ch);
    heldByBackground_.clear();
  }
}

int MixerDevice::ChannelOf(const AudioSource& s) const {
  for (size_t ch = 0; ch < channelState_.size(); ++ch)
    if (channelState_[ch].owner == &s) return static_cast<int>(ch);
  return -1;
}

bool MixerDevice::ChannelPlaying(int ch) const { return ch >= 0 && Mix_Playing(ch) != 0; }
bool MixerDevice::ChannelPaused(int ch) const { return ch >= 0 && Mix_Paused(ch) != 0; }
int MixerDevice::ChannelVolume(int ch) const { return ch >= 0 ? Mix_Volume(ch, -1) : 0; }
int MixerDevice::ChannelLoops(int ch) const {
  return ch >= 0 && ch < static_cast<int>(channelState_.size()) ? channelState_[static_cast<size_t>(ch)].loops : 0;
}

}  // namespace engine::sdl
