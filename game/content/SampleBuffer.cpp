/*
 * Mixes tones, noise bursts and other buffers into one mono float buffer and hands the result out
 * as an audio clip. Adding sums onto what is already there, so sounds layer freely and may pass 1
 * until Normalize scales them. Notes run through RenderNote, which is built once per waveform and
 * does its own wrapping at the buffer's end; noise and whole buffers go through Mix, sample by
 * sample. Fade belongs before Normalize, since it can lower the peak.
 */
#include "game/content/SampleBuffer.h"

#include <algorithm>
#include <cmath>

namespace content {
namespace {

constexpr float kTwoPi = 6.2831853f;

// Sine of a phase in turns, from a cheap polynomial; exact enough for tones.
inline float FastSin(float phase) {
  float x = phase - static_cast<float>(static_cast<int>(phase));  // 0..1; phases are never negative
  // A parabola stands in for the sine and the last line bends it closer. A quarter turn gives x =
  // -0.5 and y = -1, so the result is 1.
  x = x * 2 - 1;                        // -1..1 over a turn, sin(pi x) below, negated
  const float y = 4 * x * (1 - std::fabs(x));
  return -(0.225f * (y * std::fabs(y) - y) + y);
}

// Takes the corner off a step so that square and saw tones do not alias harshly.
inline float PolyBlep(float t, float dt) {
  // The correction runs from -1 just after the wrap to 0 one sample later, and from 0 up to 1 in
  // the sample before it. A saw therefore passes through 0 at its jump.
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

// At least one sample is kept even for zero seconds, because RenderNote takes positions modulo the
// size.
SampleBuffer::SampleBuffer(float seconds, bool loop)
    : samples_(static_cast<size_t>(std::max(1.0f, seconds * kRate)), 0.0f), loop_(loop) {}

float SampleBuffer::Midi(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

namespace {

// One oscillator sample at a phase in turns, dt turns a sample.
template <SampleBuffer::Wave W>
inline float Oscillator(float phase, float dt) {
  using Wave = SampleBuffer::Wave;
  if constexpr (W == Wave::Sine) {
    return FastSin(phase);
  } else if constexpr (W == Wave::Triangle) {
    return 1 - 4 * std::fabs(phase - 0.5f);
  } else if constexpr (W == Wave::Saw) {
    return (2 * phase - 1 - PolyBlep(phase, dt)) * 0.7f;
  } else {
    constexpr float width = W == Wave::Square ? 0.5f : 0.25f;
    float v = phase < width ? 1.0f : -1.0f;
    v += PolyBlep(phase, dt);
    float shifted = phase - width;
    // PolyBlep looks for its edge at phase 0, so the falling edge is moved there and the phase
    // brought back into 0..1.
    if (shifted < 0) shifted += 1;
    v -= PolyBlep(shifted, dt);
    return v * 0.6f;  // as loud to the ear as the smoother waves
  }
}

// The waveform is a template argument so that the choice is made once per note and not in the
// sample loop.
template <SampleBuffer::Wave W>
void RenderNote(const SampleBuffer::Note& n, std::vector<float>& out, bool loop) {
  constexpr int kRate = SampleBuffer::kRate;
  const long size = static_cast<long>(out.size());
  const long held = static_cast<long>(n.length * kRate);
  // A note shorter than its attack has the attack cut to the held time, so the ramp still reaches
  // full level.
  const long attack = std::min(held, std::max(1L, static_cast<long>(n.attack * kRate)));
  const long total = held + static_cast<long>(n.release * kRate);
  const float inv = 1.0f / kRate;
  // Per-sample factors, so that the loops need no exponentials.
  const float decayStep = std::exp(-inv / std::max(n.decay, 1e-4f));
  // The same ratio each sample makes the glide even in pitch. From 150 to 45 Hz the factors
  // multiply up to 0.3 over the held samples.
  const float glideStep = n.freqEnd > 0 ? std::exp(std::log(n.freqEnd / n.freq) / std::max(held, 1L)) : 1.0f;
  const float vibrato = n.vibrato * 0.05776f;  // semitones to a frequency ratio, near enough
  const float volume = n.volume;
  long pos = static_cast<long>(n.start * kRate);
  // The remainder of a negative number is negative in C++, hence the second step: with size 100,
  // -30 becomes 70.
  if (loop) pos = ((pos % size) + size) % size;
  float* data = out.data();
  // The envelope: a linear attack, an exponential decay towards the sustain level while held,
  // and a linear release from wherever it stood.
  const float attackStep = 1.0f / attack;
  const float sustain = n.sustain, swing = 1 - n.sustain;
  const float releaseFrom = held > attack ? 1.0f : static_cast<float>(held) / attack;
  const float releaseStep = 1.0f / std::max(total - held, 1L);
  float phase = 0, f = n.freq, decay = 1, last = releaseFrom;
  for (long i = 0; i < total; ++i, ++pos) {
    if (pos >= size) {
      if (!loop) break;
      // One subtraction is enough, as pos starts inside the buffer and grows by one.
      pos -= size;
    }
    float level;
    if (i < held) {
      if (i < attack) {
        level = i * attackStep;
      } else {
        level = sustain + swing * decay;
        decay *= decayStep;
      }
      // Remembered so that the release starts at the level the note had reached, without a click.
      last = level;
      f *= glideStep;
    } else {
      level = last * (1 - (i - held) * releaseStep);
    }
    const float fi = vibrato > 0 ? f * (1 + vibrato * FastSin(i * inv * 5.5f)) : f;
    const float dt = fi * inv;
    // A one-shot note may start before 0; its early samples are skipped while phase and envelope
    // still advance.
    if (pos >= 0) data[pos] += Oscillator<W>(phase, dt) * level * volume;
    phase += dt;
    if (phase >= 1) phase -= 1;
  }
}

}  // namespace

void SampleBuffer::Add(const Note& n) {
  switch (n.wave) {
    case Wave::Sine: RenderNote<Wave::Sine>(n, samples_, loop_); break;
    case Wave::Triangle: RenderNote<Wave::Triangle>(n, samples_, loop_); break;
    case Wave::Square: RenderNote<Wave::Square>(n, samples_, loop_); break;
    case Wave::Pulse: RenderNote<Wave::Pulse>(n, samples_, loop_); break;
    case Wave::Saw: RenderNote<Wave::Saw>(n, samples_, loop_); break;
  }
}

void SampleBuffer::Add(const Noise& n) {
  const long first = static_cast<long>(n.start * kRate);
  const long total = static_cast<long>(n.length * kRate);
  std::uint32_t s = n.seed * 747796405u + 2891336453u;
  float low = 0;
  // The lower bound matters: at 0 the filter would never leave silence. At 1 it passes the white
  // noise unchanged.
  const float k = std::clamp(n.brightness, 0.01f, 1.0f);
  for (long i = 0; i < total; ++i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The upper 24 bits are scaled to -1 up to just under 1.
    const float white = (s >> 8) * (2.0f / 16777216.0f) - 1;
    low += (white - low) * k;  // one-pole low pass: less brightness, darker noise
    const float t = static_cast<float>(i) / kRate;
    // Squared below, so half way through the noise is down to a quarter.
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

// Takes an exact count, free of the rounding in seconds times rate; a count of 0 still gives one
// sample.
SampleBuffer SampleBuffer::OfSamples(size_t count, bool loop) {
  SampleBuffer b(0.0f, loop);
  b.samples_.assign(std::max<size_t>(count, 1), 0.0f);
  return b;
}

void SampleBuffer::Add(const SampleBuffer& other, size_t offset) {
  const long first = static_cast<long>(offset);
  for (size_t i = 0; i < other.samples_.size(); ++i) Mix(first + static_cast<long>(i), other.samples_[i]);
}

void SampleBuffer::Normalize(float peak) {
  float top = 0;
  for (float v : samples_) top = std::max(top, std::fabs(v));
  // A silent buffer stays as it is, which avoids dividing by zero.
  if (top <= 0) return;
  const float k = peak / top;
  for (float& v : samples_) v *= k;
}

void SampleBuffer::Fade(float seconds) {
  // Capped at half the buffer so that the two ramps never overlap.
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
