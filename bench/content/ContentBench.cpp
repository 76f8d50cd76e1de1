// Cost of generating content: one theme's looks drawn from nothing, a character, every clip, and
// the start-up registration.
#include <benchmark/benchmark.h>

#include "game/content/ContentNames.h"
#include "game/content/ContentPrefabs.h"
#include "game/content/MusicSynth.h"
#include "game/content/RegisterContent.h"
#include "game/content/SoundSynth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"

namespace {

using content::ContentPrefabs;
using Kind = content::MonsterArt::Kind;

// Destroys at once rather than at a frame's end: the loops below never step an engine, so deferred
// destruction would let objects pile up.
void Drop(engine::GameObject* go) { engine::DestroyImmediate(go); }

// Every look and effect of one theme, drawn from an empty cache, as a theme load needs them.
void BM_ThemeLooks(benchmark::State& state) {
  engine::Engine eng;
  const int theme = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Runs inside the timed loop, so its cost is counted; without it only the first iteration
    // would draw anything.
    ContentPrefabs::ClearCache();
    Drop(ContentPrefabs::TileLook(theme, 0));
    Drop(ContentPrefabs::TileLook(theme, 1));
    Drop(ContentPrefabs::BlockDecoration(theme));
    Drop(ContentPrefabs::SideDecoration(theme));
    Drop(ContentPrefabs::MonsterLook(theme, Kind::Right));
    Drop(ContentPrefabs::DeathEffect(theme, Kind::Right));
    Drop(ContentPrefabs::MonsterLook(theme, Kind::Left));
    Drop(ContentPrefabs::DeathEffect(theme, Kind::Left));
    Drop(ContentPrefabs::MonsterLook(theme, Kind::Special));
    Drop(ContentPrefabs::HitEffect());
  }
}
// DenseRange includes both ends, hence the minus one: themes run from 0 to kThemeCount - 1, each
// reported separately.
BENCHMARK(BM_ThemeLooks)->DenseRange(0, content::kThemeCount - 1)->Unit(benchmark::kMillisecond);

// A look already drawn: what every later monster, tile or effect costs.
void BM_CachedMonsterLook(benchmark::State& state) {
  engine::Engine eng;
  // Fills the cache before timing starts, so that the loop never pays for the first drawing.
  Drop(ContentPrefabs::MonsterLook(0, Kind::Right));
  for (auto _ : state) Drop(ContentPrefabs::MonsterLook(0, Kind::Right));
}
BENCHMARK(BM_CachedMonsterLook)->Unit(benchmark::kMicrosecond);

void BM_CharacterModels(benchmark::State& state) {
  engine::Engine eng;
  for (auto _ : state) {
    // Cleared once per pair, so whatever the first call leaves cached is there for the second.
    ContentPrefabs::ClearCache();
    Drop(ContentPrefabs::PlayerModel(static_cast<int>(state.range(0)), 0));
    Drop(ContentPrefabs::PlayerModel(static_cast<int>(state.range(0)), 1));
  }
}
BENCHMARK(BM_CharacterModels)->Arg(0)->Arg(14)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_SoundEffects(benchmark::State& state) {
  using S = content::SoundSynth;
  for (auto _ : state) {
    // The braced list deduces a single function pointer type, so a clip added here must have the
    // same signature as the others. The reported time is for all twelve clips together.
    for (auto make : {S::Click, S::HitRight, S::HitLeft, S::Miss, S::SpecialAlert, S::SpecialClear, S::MeterLoop,
                      S::Start, S::DeathA, S::DeathB, S::Combo, S::LevelComplete})
      benchmark::DoNotOptimize(make());
  }
}
BENCHMARK(BM_SoundEffects)->Unit(benchmark::kMillisecond);

void BM_Music(benchmark::State& state) {
  for (auto _ : state) {
    // One iteration makes every game track and then every menu track, so the figure is their sum
    // and grows with either count.
    for (int i = 0; i < content::MusicSynth::kGameTracks; ++i) benchmark::DoNotOptimize(content::MusicSynth::Game(i));
    for (int i = 0; i < content::MusicSynth::kMenuTracks; ++i) benchmark::DoNotOptimize(content::MusicSynth::Menu(i));
  }
}
BENCHMARK(BM_Music)->Unit(benchmark::kMillisecond);

// Start-up: names, HUD sprites and every clip.
void BM_RegisterContent(benchmark::State& state) {
  for (auto _ : state) {
    content::RegisterContent();
    // Empties the resources so that the next registration doesn't find the previous one's; this
    // clearing is part of the measured time.
    engine::Resources::Clear();
  }
}
BENCHMARK(BM_RegisterContent)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
