#include "game/content/SampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr float kTwoPi = 6.2831853f;

// Sine of a phase in turns, from a cheap polynomial; exact enough for tones.
inline float FastSin(float phase) {
  float x = phase - std::floor(phase);  // 0..1
  x = x * 2 - 1;                        // -1..1 over a turn, sin(pi x) below, negated
  const float y = 4 * x * (1 - std::fabs(x));
  return -(0.225f * (y * std::fabs(y) - y) + y);
}

// Takes the corner off a step so that square and saw tones do not alias harshly.
inline float PolyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}

}  // namespace

SampleBuffer::SampleBuffer(float seconds, bool loop)
    : samples_(static_cast<size_t>(std::max(1.0f, seconds * kRate)), 0.0f), loop_(loop) {}

float SampleBuffer::Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

void SampleBuffer::Add(const Note& n) {
  const long first = static_cast<long>(n.start * kRate);
  const long held = static_cast<long>(n.length * kRate);
  const long attack = std::max(1L, static_cast<long>(n.attack * kRate));
  const long total = held + static_cast<long>(n.release * kRate);
  const float inv = 1.0f / kRate;
  // Per-sample factors, so that the loop needs no exponentials.
  const float decayStep = std::exp(-inv / std::max(n.decay, 1e-4f));
  const float glideStep = n.freqEnd > 0 ? std::exp(std::log(n.freqEnd / n.freq) / std::max(held, 1L)) : 1.0f;
  const float vibrato = n.vibrato * 0.05776f;  // semitones to a frequency ratio, near enough
  float phase = 0, f = n.freq, decay = 1, level = 0, releaseFrom = 0;
  for (long i = 0; i < total; ++i) {
    // Envelope: a linear attack, an exponential decay to the sustain level, a linear release.
    if (i < held) {
      if (i < attack) level = static_cast<float>(i) / attack;
      else {
        level = n.sustain + (1 - n.sustain) * decay;
        decay *= decayStep;
      }
      releaseFrom = level;
      f *= glideStep;
    } else {
      level = releaseFrom * (1 - static_cast<float>(i - held) / std::max(total - held, 1L));
    }
    const float fi = vibrato > 0 ? f * (1 + vibrato * FastSin(i * inv * 5.5f)) : f;
    const float dt = fi * inv;
    float v;
    switch (n.wave) {
      case Wave::Sine: v = FastSin(phase); break;
      case Wave::Triangle: v = 1 - 4 * std::fabs(phase - 0.5f); break;
      case Wave::Square:
      case Wave::Pulse: {
        const float width = n.wave == Wave::Square ? 0.5f : 0.25f;
        v = phase < width ? 1.0f : -1.0f;
        v += PolyBlep(phase, dt);
        float shifted = phase - width;
        if (shifted < 0) shifted += 1;
        v -= PolyBlep(shifted, dt);
        v *= 0.6f;  // as loud to the ear as the smoother waves
        break;
      }
      default: v = (2 * phase - 1 - PolyBlep(phase, dt)) * 0.7f; break;
    }
    Mix(first + i, v * level * n.volume);
    phase += dt;
    if (phase >= 1) phase -= 1;
  }
}

void SampleBuffer::Add(const Noise& n) {
  const long first = static_cast<long>(n.start * kRate);
  const long total = static_cast<long>(n.length * kRate);
  std::uint32_t s = n.seed * 747796405u + 2891336453u;
  float low = 0;
  const float k = std::clamp(n.brightness, 0.01f, 1.0f);
  for (long i = 0; i < total; ++i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    const float white = (s >> 8) * (2.0f / 16777216.0f) - 1;
    low += (white - low) * k;  // one-pole low pass: less brightness, darker noise
    const float t = static_cast<float>(i) / kRate;
    const float fall = 1 - static_cast<float>(i) / total;
    const float env = (t < n.attack ? t / n.attack : 1.0f) * fall * fall;
    Mix(first + i, low * env * n.volume);
  }
}

void SampleBuffer::Kick(float start, float volume) {
  Add(Note{.start = start, .length = 0.12f, .freq = 150, .freqEnd = 45, .wave = Wave::Sine, .volume = volume,
           .attack = 0.002f, .decay = 0.08f, .sustain = 0.2f, .release = 0.08f});
}

void SampleBuffer::Snare(float start, float volume, std::uint32_t seed) {
  Add(Noise{.start = start, .length = 0.16f, .volume = volume, .attack = 0.001f, .brightness = 0.7f, .seed = seed});
  Add(Note{.start = start, .length = 0.05f, .freq = 220, .freqEnd = 160, .wave = Wave::Triangle, .volume = volume * 0.6f,
           .attack = 0.001f, .decay = 0.03f, .sustain = 0.1f, .release = 0.04f});
}

void SampleBuffer::Hat(float start, float volume, std::uint32_t seed) {
  Add(Noise{.start = start, .length = 0.04f, .volume = volume, .attack = 0.001f, .brightness = 1.0f, .seed = seed});
}

void SampleBuffer::Normalize(float peak) {
  float top = 0;
  for (float v : samples_) top = std::max(top, std::fabs(v));
  if (top <= 0) return;
  const float k = peak / top;
  for (float& v : samples_) v *= k;
}

void SampleBuffer::Fade(float seconds) {
  const size_t n = std::min(samples_.size() / 2, static_cast<size_t>(seconds * kRate));
  for (size_t i = 0; i < n; ++i) {
    const float k = static_cast<float>(i) / n;
    samples_[i] *= k;
    samples_[samples_.size() - 1 - i] *= k;
  }
}

std::shared_ptr<engine::AudioClip> SampleBuffer::Clip(std::string name) const {
  auto c = std::make_shared<engine::AudioClip>();
  c->name = std::move(name);
  c->frequency = kRate;
  c->channels = 1;
  c->samples = samples_;
  return c;
}

}  // namespace content
