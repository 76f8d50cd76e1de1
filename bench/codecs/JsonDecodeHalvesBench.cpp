// The two halves of a JSON decode apart, ServerJson beside RapidJSON on the shared benchmark files:
// building the tree, and dropping it (each timed alone). A file missing from the shared folder is
// skipped with a message.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <rapidjson/document.h>
#include <sstream>

#include "BenchData.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"

namespace {

using bench_data::Load;

// Times either the build (make) or the drop (the tree's destruction), never both. A fixed count of
// rounds: a RapidJSON drop takes almost nothing, and the untimed build would run for minutes.
template <class Make>
void Halves(benchmark::State& state, const std::string& name, bool build, Make make) {
  const std::string* data = Load(name);
  if (!data) {
    state.SkipWithError(("bench-data/" + name + " is absent from the shared folder").c_str());
    return;
  }
  for (auto _ : state) {
    if (!build) state.PauseTiming();
    auto tree = make(*data);
    benchmark::DoNotOptimize(*tree);
    if (build) {
      state.PauseTiming();
    } else {
      state.ResumeTiming();
    }
    tree.reset();
    if (build) state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
}

std::unique_ptr<jx::Value> ServerJsonTree(const std::string& text) {
  bool ok = false;
  auto v = std::make_unique<jx::Value>(jx::ServerJson::Decode(text, ok));
  if (!ok) std::abort();
  return v;
}

std::unique_ptr<rapidjson::Document> RapidJsonTree(const std::string& text) {
  auto d = std::make_unique<rapidjson::Document>();
  d->Parse(text.data(), text.size());
  return d;
}

constexpr int kRounds = 100;

}  // namespace

int main(int argc, char** argv) {
  for (const char* file : {"twitter", "citm_catalog", "canada"}) {
    std::string json = std::string(file) + ".json";
    for (bool build : {true, false}) {
      std::string base = std::string(build ? "json_decode_build/" : "json_decode_drop/") + file;
      benchmark::RegisterBenchmark((base + "/ServerJson").c_str(),
                                   [=](benchmark::State& s) { Halves(s, json, build, ServerJsonTree); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(kRounds);
      benchmark::RegisterBenchmark((base + "/RapidJSON").c_str(),
                                   [=](benchmark::State& s) { Halves(s, json, build, RapidJsonTree); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(kRounds);
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
