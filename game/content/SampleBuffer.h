#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"

namespace content {

// A mono buffer at 44100 Hz that notes and noises are mixed into. A looping buffer wraps what
// rings past its end back to its start, so that the loop joins without a seam.
class SampleBuffer {
 public:
  static constexpr int kRate = 44100;
  enum class Wave { Sine, Triangle, Square, Pulse, Saw };
  struct Note {
    float start = 0;      // seconds
    float length = 0.1f;  // held this long, then released
    float freq = 440;
    float freqEnd = 0;  // glides to this over the length when set
    Wave wave = Wave::Sine;
    float volume = 0.3f;
    float attack = 0.004f, decay = 0.08f, sustain = 0.6f, release = 0.06f;
    float vibrato = 0;  // depth in semitones, at 5.5 Hz
  };
  struct Noise {
    float start = 0, length = 0.1f;
    float volume = 0.3f;
    float attack = 0.001f;
    float brightness = 0.5f;  // 0 dull rumble .. 1 full hiss
    std::uint32_t seed = 1;
  };

  SampleBuffer(float seconds, bool loop);
  static SampleBuffer OfSamples(size_t count, bool loop);
  void Add(const Note& n);
  void Add(const Noise& n);
  // Drum voices of the music.
  void Kick(float start, float volume);
  void Snare(float start, float volume, std::uint32_t seed);
  void Hat(float start, float volume, std::uint32_t seed);
  // Mixes another buffer in from that sample on.
  void Add(const SampleBuffer& other, size_t offset);
  // Scales the loudest sample to this peak.
  void Normalize(float peak);
  // A soft start and end for one-shot sounds (loops need none).
  void Fade(float seconds);

  const std::vector<float>& samples() const { return samples_; }
  std::shared_ptr<engine::AudioClip> Clip(std::string name) const;

  static float Midi(float note);  // note number to Hz, 69 = A 440

 private:
  void Mix(long i, float v) {
    const long n = static_cast<long>(samples_.size());
    if (loop_) {
      while (i >= n) i -= n;
      while (i < 0) i += n;
      samples_[static_cast<size_t>(i)] += v;
    } else if (i >= 0 && i < n) {
      samples_[static_cast<size_t>(i)] += v;
    }
  }
  std::vector<float> samples_;
  bool loop_;
};

}  // namespace content
