/*
 * Measures text cache hits: a fixed set of requests is drawn once untimed, then each iteration
 * repeats them all and ends the frame, with items counted per request.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/engine/sdl/FontLibrary.h"
#include "platform/engine/sdl/SoftwareCanvas.h"
#include "platform/engine/sdl/TextCache.h"

using engine::sdl::TextCache;

namespace {

// A steady frame of the home screen: its ~19 texts asked for again, each already drawn.
void BM_TextCacheSteadyFrame(benchmark::State& state) {
  engine::sdl::FontLibrary fonts;
  if (!fonts.HasAnyFont()) {
    state.SkipWithError("no fonts installed");
    return;
  }
  engine::sdl::SoftwareCanvas canvas(64, 64);
  TextCache cache(canvas.renderer(), fonts);
  struct Ask {
    std::string text;
    int size, wrap;
    TextCache::Align align;
  };
  std::vector<Ask> asks;
  // For example, i = 5 gives "Daily task: climb rows 185" at size 24 + 1 * 8 = 32, wrap 400 and
  // alignment value 2.
  for (int i = 0; i < 19; ++i)
    asks.push_back({(i % 3 == 0 ? "Best score " : i % 3 == 1 ? "Play" : "Daily task: climb rows ") + std::to_string(i * 37),
                    24 + i % 4 * 8, i % 2 ? 400 : 0, static_cast<TextCache::Align>(i % 3)});
  // Draws every text before timing, so the loop meets only texts already asked for.
  for (const Ask& a : asks) cache.Get(a.text, a.size, a.wrap, a.align);
  for (auto _ : state) {
    for (const Ask& a : asks) benchmark::DoNotOptimize(cache.Get(a.text, a.size, a.wrap, a.align));
    cache.EndFrame();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(asks.size()));
}
BENCHMARK(BM_TextCacheSteadyFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
