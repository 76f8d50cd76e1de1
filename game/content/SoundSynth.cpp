/*
 * Builds the game's effects by layering a few notes and noise bursts in a SampleBuffer sized to
 * hold them. One-shot sounds end in Finish, which fades, normalizes and makes the clip; the
 * heartbeat loop skips the fade. Because of that normalizing, the volumes in a recipe only set the
 * balance between its layers, and the peak sets the loudness. A one-shot buffer drops what runs
 * past its end, so start, length and release together must stay within its seconds.
 */
#include "game/content/SoundSynth.h"

#include "game/content/SampleBuffer.h"

namespace content {
namespace {

using W = SampleBuffer::Wave;
using Note = SampleBuffer::Note;
using Noise = SampleBuffer::Noise;
// Fractional note numbers are fine and give pitches between the semitones.
float M(float n) { return SampleBuffer::Midi(n); }

// Fades first, then normalizes, so that the final peak is exact even if the loudest sample lay in
// a faded end. The 2 ms ramps keep the cut ends from clicking.
SoundSynth::ClipPtr Finish(SampleBuffer& b, const char* name, float peak = 0.8f) {
  b.Fade(0.002f);
  b.Normalize(peak);
  return b.Clip(name);
}

// The noise starts 5 ms ahead of the two tones, so the swish leads into the smack. Pitch and
// brightness tell the variants apart; the low sine thump is the same for both.
SoundSynth::ClipPtr Strike(float pitch, float brightness, const char* name) {
  SampleBuffer b(0.16f, false);
  b.Add(Noise{.start = 0, .length = 0.07f, .volume = 0.5f, .attack = 0.004f, .brightness = brightness, .seed = 7});
  // Falls an octave while held, for example from 880 to 440 Hz.
  b.Add(Note{.start = 0.005f, .length = 0.04f, .freq = pitch, .freqEnd = pitch * 0.5f, .wave = W::Square, .volume = 0.35f,
             .attack = 0.002f, .decay = 0.03f, .sustain = 0.3f, .release = 0.06f});
  b.Add(Note{.start = 0.005f, .length = 0.03f, .freq = 160, .freqEnd = 70, .wave = W::Sine, .volume = 0.5f,
             .attack = 0.001f, .decay = 0.03f, .sustain = 0.2f, .release = 0.04f});
  return Finish(b, name, 0.75f);
}

}  // namespace

SoundSynth::ClipPtr SoundSynth::Click() {
  SampleBuffer b(0.06f, false);
  b.Add(Note{.start = 0, .length = 0.02f, .freq = 1800, .freqEnd = 1200, .wave = W::Sine, .volume = 0.6f, .attack = 0.001f,
             .decay = 0.012f, .sustain = 0.1f, .release = 0.02f});
  b.Add(Noise{.start = 0, .length = 0.012f, .volume = 0.2f, .attack = 0.0005f, .brightness = 1.0f, .seed = 3});
  return Finish(b, "Click", 0.6f);
}

SoundSynth::ClipPtr SoundSynth::HitRight() { return Strike(880, 0.9f, "HitRight"); }
// About a fifth below HitRight (880 / 587 is 1.5) and with duller noise, so the sides can be told
// apart by ear.
SoundSynth::ClipPtr SoundSynth::HitLeft() { return Strike(587, 0.55f, "HitLeft"); }

// Two slightly detuned tones beat against each other, about 7 times a second at first (187 against
// 180 Hz) and 4 at the end of the glide, which gives the rough buzz.
SoundSynth::ClipPtr SoundSynth::Miss() {
  SampleBuffer b(0.3f, false);
  b.Add(Note{.start = 0, .length = 0.18f, .freq = 180, .freqEnd = 100, .wave = W::Square, .volume = 0.35f, .attack = 0.003f,
             .decay = 0.1f, .sustain = 0.5f, .release = 0.08f});
  b.Add(Note{.start = 0, .length = 0.18f, .freq = 187, .freqEnd = 104, .wave = W::Saw, .volume = 0.25f, .attack = 0.003f,
             .decay = 0.1f, .sustain = 0.5f, .release = 0.08f});
  b.Add(Noise{.start = 0, .length = 0.1f, .volume = 0.4f, .attack = 0.001f, .brightness = 0.15f, .seed = 11});
  return Finish(b, "Miss");
}

SoundSynth::ClipPtr SoundSynth::SpecialAlert() {
  SampleBuffer b(0.72f, false);
  // Starts on 880 Hz and alternates with 660. A note lasts 0.13 + 0.03 s, just under the 0.17 s
  // spacing, so neighbours do not overlap.
  for (int i = 0; i < 4; ++i)
    b.Add(Note{.start = i * 0.17f, .length = 0.13f, .freq = i % 2 ? 660.0f : 880.0f, .wave = W::Square, .volume = 0.3f,
               .attack = 0.005f, .decay = 0.1f, .sustain = 0.8f, .release = 0.03f, .vibrato = 0.3f});
  return Finish(b, "SpecialAlert", 0.7f);
}

SoundSynth::ClipPtr SoundSynth::SpecialClear() {
  SampleBuffer b(1.1f, false);
  const float notes[] = {72, 76, 79, 84, 88};
  // Four short notes climb to a fifth that rings on: it starts at 0.28 s and ends at 1.08 s, just
  // inside the buffer.
  for (int i = 0; i < 5; ++i)
    b.Add(Note{.start = i * 0.07f, .length = i == 4 ? 0.4f : 0.08f, .freq = M(notes[i]), .wave = W::Pulse, .volume = 0.3f,
               .attack = 0.003f, .decay = 0.1f, .sustain = 0.6f, .release = i == 4 ? 0.4f : 0.05f, .vibrato = i == 4 ? 0.2f : 0});
  // Steps of 5 modulo 12 scatter the sparkles over one octave: notes 96, 101, 106, 99, 104, 97.
  for (int i = 0; i < 6; ++i)
    b.Add(Note{.start = 0.3f + i * 0.06f, .length = 0.02f, .freq = M(96.0f + (i * 5) % 12), .wave = W::Sine, .volume = 0.15f,
               .attack = 0.001f, .decay = 0.05f, .sustain = 0.2f, .release = 0.15f});
  b.Add(Noise{.start = 0.28f, .length = 0.7f, .volume = 0.12f, .attack = 0.002f, .brightness = 1.0f, .seed = 5});
  return Finish(b, "SpecialClear");
}

SoundSynth::ClipPtr SoundSynth::MeterLoop() {
  // A heartbeat at 100 beats a minute: two thumps and a tick, looping.
  SampleBuffer b(1.2f, true);
  b.Add(Note{.start = 0, .length = 0.06f, .freq = 90, .freqEnd = 50, .wave = W::Sine, .volume = 0.6f, .attack = 0.002f,
             .decay = 0.05f, .sustain = 0.2f, .release = 0.08f});
  b.Add(Note{.start = 0.22f, .length = 0.05f, .freq = 80, .freqEnd = 45, .wave = W::Sine, .volume = 0.45f, .attack = 0.002f,
             .decay = 0.05f, .sustain = 0.2f, .release = 0.08f});
  // Ticks at 0.3 and 0.9 s stay 0.6 s apart across the loop's joint too, since 0.9 + 0.6 is 0.3 of
  // the next pass.
  for (float t : {0.0f, 0.6f})
    b.Add(Note{.start = t + 0.3f, .length = 0.01f, .freq = 1400, .wave = W::Triangle, .volume = 0.12f, .attack = 0.001f,
               .decay = 0.01f, .sustain = 0.1f, .release = 0.02f});
  // No Finish here: its fade would dip the sound to zero at the joint on every pass.
  b.Normalize(0.7f);
  return b.Clip("MeterLoop");
}

SoundSynth::ClipPtr SoundSynth::Start() {
  SampleBuffer b(0.9f, false);
  // Climbs two octaves in 0.3 s and is released just as the chord and the noise come in.
  b.Add(Note{.start = 0, .length = 0.3f, .freq = 220, .freqEnd = 880, .wave = W::Saw, .volume = 0.25f, .attack = 0.01f,
             .decay = 0.3f, .sustain = 0.8f, .release = 0.03f});
  for (float n : {72.0f, 76.0f, 79.0f})
    b.Add(Note{.start = 0.3f, .length = 0.25f, .freq = M(n), .wave = W::Square, .volume = 0.18f, .attack = 0.004f,
               .decay = 0.15f, .sustain = 0.5f, .release = 0.3f});
  b.Add(Noise{.start = 0.3f, .length = 0.4f, .volume = 0.1f, .attack = 0.001f, .brightness = 1.0f, .seed = 9});
  return Finish(b, "Start");
}

SoundSynth::ClipPtr SoundSynth::DeathA() {
  SampleBuffer b(1.3f, false);
  const float notes[] = {67, 66, 65};
  // Three notes a semitone apart, sagging by 0.4 of a semitone while held. With the release they
  // last 0.25 s, so one ends where the next begins.
  for (int i = 0; i < 3; ++i)
    b.Add(Note{.start = i * 0.25f, .length = 0.2f, .freq = M(notes[i]), .freqEnd = M(notes[i] - 0.4f), .wave = W::Square,
               .volume = 0.3f, .attack = 0.02f, .decay = 0.2f, .sustain = 0.7f, .release = 0.05f});
  b.Add(Note{.start = 0.75f, .length = 0.35f, .freq = M(64), .freqEnd = M(62), .wave = W::Square, .volume = 0.3f, .attack = 0.02f,
             .decay = 0.3f, .sustain = 0.7f, .release = 0.15f, .vibrato = 0.6f});
  return Finish(b, "DeathA", 0.7f);
}

// The very low brightness leaves only a rumble of the noise, under a sine that sinks from 90 to 35
// Hz.
SoundSynth::ClipPtr SoundSynth::DeathB() {
  SampleBuffer b(0.8f, false);
  b.Add(Note{.start = 0, .length = 0.25f, .freq = 90, .freqEnd = 35, .wave = W::Sine, .volume = 0.7f, .attack = 0.002f,
             .decay = 0.2f, .sustain = 0.4f, .release = 0.3f});
  b.Add(Noise{.start = 0, .length = 0.6f, .volume = 0.5f, .attack = 0.002f, .brightness = 0.08f, .seed = 13});
  return Finish(b, "DeathB");
}

SoundSynth::ClipPtr SoundSynth::Combo() {
  SampleBuffer b(0.45f, false);
  const float notes[] = {88, 95, 100};
  for (int i = 0; i < 3; ++i) {
    b.Add(Note{.start = i * 0.045f, .length = 0.05f, .freq = M(notes[i]), .wave = W::Sine, .volume = 0.3f, .attack = 0.001f,
               .decay = 0.08f, .sustain = 0.3f, .release = 0.2f});
    // Doubles the note an octave lower to give the thin sine some body.
    b.Add(Note{.start = i * 0.045f, .length = 0.05f, .freq = M(notes[i] - 12), .wave = W::Triangle, .volume = 0.15f,
               .attack = 0.001f, .decay = 0.06f, .sustain = 0.2f, .release = 0.15f});
  }
  return Finish(b, "Combo", 0.7f);
}

SoundSynth::ClipPtr SoundSynth::LevelComplete() {
  SampleBuffer b(1.6f, false);
  const float run[] = {67, 72, 76, 79};
  // The last of the run ends at 0.3 + 0.12 = 0.42 s, exactly where the chord, its bass and the
  // noise enter.
  for (int i = 0; i < 4; ++i)
    b.Add(Note{.start = i * 0.1f, .length = 0.08f, .freq = M(run[i]), .wave = W::Pulse, .volume = 0.28f, .attack = 0.003f,
               .decay = 0.1f, .sustain = 0.6f, .release = 0.04f});
  // Only the top note takes the pulse wave, so that it stands out of the chord; the float
  // comparison with 84 is exact because the value comes straight from this list.
  for (float n : {72.0f, 76.0f, 79.0f, 84.0f})
    b.Add(Note{.start = 0.42f, .length = 0.6f, .freq = M(n), .wave = n == 84 ? W::Pulse : W::Square, .volume = 0.16f,
               .attack = 0.01f, .decay = 0.3f, .sustain = 0.6f, .release = 0.5f, .vibrato = 0.15f});
  b.Add(Note{.start = 0.42f, .length = 0.6f, .freq = M(48), .wave = W::Triangle, .volume = 0.35f, .attack = 0.01f,
             .decay = 0.3f, .sustain = 0.7f, .release = 0.5f});
  b.Add(Noise{.start = 0.42f, .length = 0.8f, .volume = 0.1f, .attack = 0.002f, .brightness = 1.0f, .seed = 17});
  return Finish(b, "LevelComplete");
}

}  // namespace content
