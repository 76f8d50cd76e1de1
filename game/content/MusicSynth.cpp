#include "game/content/MusicSynth.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/content/Dice.h"
#include "game/content/SampleBuffer.h"

namespace content {
namespace {

using W = SampleBuffer::Wave;
using Note = SampleBuffer::Note;

struct Style {
  const char* name;
  float bpm;
  int root;  // midi note of the key
  bool minor;
  int progression[4];  // scale degrees, one chord a bar
  W lead;
  int drums;  // 0 none, 1 soft, 2 full
  bool arpeggio;
  std::uint32_t seed;
};

constexpr Style kMenu[] = {
    {"Menu0", 96, 60, false, {0, 5, 3, 4}, W::Triangle, 1, true, 11},
    {"Menu1", 88, 62, false, {0, 3, 5, 4}, W::Triangle, 0, true, 23},
};
constexpr Style kGame[] = {
    {"Game0", 132, 60, false, {0, 4, 5, 3}, W::Square, 2, false, 5},
    {"Game1", 140, 57, true, {0, 5, 2, 6}, W::Pulse, 2, false, 9},
    {"Game2", 124, 64, false, {3, 4, 2, 5}, W::Pulse, 2, true, 31},
};

constexpr int kBars = 8;

int ScaleNote(const Style& s, int degree) {
  static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
  static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
  const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
  const int d = degree - octave * 7;
  return s.root + 12 * octave + (s.minor ? kMinor : kMajor)[d];
}

// A melody of eighth notes as scale degrees (or -100 for a rest), two bars a phrase: A A' A B,
// the last phrase coming home to the key's root.
std::vector<int> Melody(const Style& s, Dice& dice) {
  const int steps = 16;  // eighths in two bars
  auto phrase = [&](int chordA, int chordB, bool home) {
    std::vector<int> out(steps, -100);
    int deg = chordA + 2 * dice.Int(0, 3);
    for (int i = 0; i < steps; ++i) {
      const int chord = i < 8 ? chordA : chordB;
      const bool strong = i % 4 == 0;
      if (!strong && dice.Unit() < 0.35f) continue;
      if (strong) {  // land on a chord tone near the last note, now and then the next one out
        int nearest = deg, second = deg, d1 = 100, d2 = 100;
        for (int c = deg - 4; c <= deg + 4; ++c) {
          const int rel = ((c - chord) % 7 + 7) % 7;
          if (rel != 0 && rel != 2 && rel != 4) continue;
          const int dist = std::abs(c - deg);
          if (dist < d1) second = nearest, d2 = d1, nearest = c, d1 = dist;
          else if (dist < d2) second = c, d2 = dist;
        }
        deg = dice.Unit() < 0.35f ? second : nearest;
      } else {
        deg += dice.Int(-2, 3);
      }
      deg = std::clamp(deg, -1, 9);
      out[static_cast<size_t>(i)] = deg;
    }
    if (home) {
      out[12] = 2;
      out[13] = -100;
      out[14] = 0;
      out[15] = -100;
    }
    return out;
  };
  const int* p = s.progression;
  std::vector<int> a = phrase(p[0], p[1], false);
  std::vector<int> a2 = a;
  std::vector<int> tail = phrase(p[2], p[3], false);
  for (int i = 8; i < 16; ++i) a2[static_cast<size_t>(i)] = tail[static_cast<size_t>(i)];
  std::vector<int> b = phrase(p[2], p[3], true);
  std::vector<int> all;
  for (auto* part : {&a, &a2, &a, &b}) all.insert(all.end(), part->begin(), part->end());
  return all;
}

MusicSynth::ClipPtr Render(const Style& s) {
  const float beat = 60.0f / s.bpm, eighth = beat / 2, bar = beat * 4;
  Dice dice(s.seed);
  // The accompaniment repeats every four bars (one round of the chords), so it is made once
  // and laid down twice; its own loop carries the tails across.
  constexpr int kRound = 4;
  SampleBuffer round(bar * kRound, true);
  for (int bi = 0; bi < kRound; ++bi) {
    const int chord = s.progression[bi];
    const float t0 = bi * bar;
    // Pad: the chord held through the bar, its tail ringing into the next.
    for (int k = 0; k < 3; ++k)
      round.Add(Note{.start = t0, .length = bar * 0.95f, .freq = SampleBuffer::Midi(ScaleNote(s, chord + 2 * k) - 12.0f),
                     .wave = W::Triangle, .volume = 0.06f, .attack = 0.12f, .decay = 0.6f, .sustain = 0.7f, .release = 0.4f});
    // Bass: the root on the beat, the octave or fifth between.
    const int rootNote = ScaleNote(s, chord) - 24;
    static constexpr int kBass[8] = {0, -1, 12, 0, 0, 7, 12, 7};
    for (int i = 0; i < 8; ++i) {
      if (kBass[i] < 0) continue;
      round.Add(Note{.start = t0 + i * eighth, .length = eighth * 0.7f, .freq = SampleBuffer::Midi(rootNote + kBass[i] + 0.0f),
                     .wave = s.drums == 2 ? W::Square : W::Triangle, .volume = s.drums == 2 ? 0.16f : 0.22f,
                     .attack = 0.004f, .decay = 0.12f, .sustain = 0.5f, .release = 0.04f});
    }
    if (s.arpeggio) {
      for (int i = 0; i < 16; ++i) {
        const int deg = chord + 2 * (i % 4 == 3 ? 1 : i % 4) + (i % 8 >= 4 ? 7 : 0);
        round.Add(Note{.start = t0 + i * eighth / 2, .length = eighth * 0.3f,
                       .freq = SampleBuffer::Midi(ScaleNote(s, deg) + 12.0f), .wave = W::Sine, .volume = 0.05f,
                       .attack = 0.002f, .decay = 0.08f, .sustain = 0.3f, .release = 0.08f});
      }
    }
    // Drums.
    for (int q = 0; q < 4; ++q) {
      const float t = t0 + q * beat;
      const std::uint32_t seed = static_cast<std::uint32_t>(bi * 16 + q * 4 + 1);
      // No hat on the round's very last eighth: its hiss would cross the loop's seam.
      const bool seam = bi == kRound - 1 && q == 3;
      if (s.drums == 2) {
        if (q % 2 == 0) round.Kick(t, 0.5f);
        else round.Snare(t, 0.22f, seed);
        round.Hat(t, 0.07f, seed + 1);
        if (!seam) round.Hat(t + eighth, 0.1f, seed + 2);
        if (q == 3 && bi % 2 == 1) round.Kick(t + eighth, 0.35f);
      } else if (s.drums == 1) {
        if (q == 0) round.Kick(t, 0.3f);
        if (q == 2) round.Kick(t, 0.2f);
        if (!seam) round.Hat(t + eighth, 0.04f, seed + 2);
      }
    }
  }
  const size_t roundSamples = round.samples().size();
  SampleBuffer b = SampleBuffer::OfSamples(roundSamples * (kBars / kRound), true);
  for (int r = 0; r < kBars / kRound; ++r) b.Add(round, r * roundSamples);
  // Lead melody, each note held until the next onset (at most a beat).
  const std::vector<int> melody = Melody(s, dice);
  const int n = static_cast<int>(melody.size());
  for (int i = 0; i < n; ++i) {
    if (melody[static_cast<size_t>(i)] == -100) continue;
    int j = i + 1;
    while (j < n && j - i < 2 && melody[static_cast<size_t>(j)] == -100) ++j;
    const float len = (j - i) * eighth * 0.85f;
    b.Add(Note{.start = i * eighth, .length = len, .freq = SampleBuffer::Midi(ScaleNote(s, melody[static_cast<size_t>(i)]) + 12.0f),
               .wave = s.lead, .volume = s.drums == 2 ? 0.13f : 0.16f, .attack = 0.006f, .decay = 0.15f, .sustain = 0.6f,
               .release = 0.06f, .vibrato = len > beat * 0.7f ? 0.12f : 0});
  }
  b.Normalize(0.8f);
  return b.Clip(s.name);
}

}  // namespace

MusicSynth::ClipPtr MusicSynth::Menu(int index) { return Render(kMenu[index >= 0 && index < kMenuTracks ? index : 0]); }
MusicSynth::ClipPtr MusicSynth::Game(int index) { return Render(kGame[index >= 0 && index < kGameTracks ? index : 0]); }

}  // namespace content
