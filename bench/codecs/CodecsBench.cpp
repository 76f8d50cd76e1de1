// Decode and encode of the shared benchmark files: ServerJson beside RapidJSON and nlohmann-json,
// and Amf3. A file missing from the shared folder is skipped with a message.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sstream>

#include "BenchData.h"
#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"

namespace {

using bench_data::Load;

// True means the benchmark is already marked as skipped and the caller must return at once, before
// it dereferences the null data.
bool Skip(benchmark::State& state, const std::string* data, const std::string& name) {
  if (data) return false;
  state.SkipWithError(("bench-data/" + name + " is absent from the shared folder").c_str());
  return true;
}

// Times a full round: v goes out of scope at the end of each pass, so freeing the tree counts as
// well as building it. Amf3DecodeHalves shows the two costs apart for the other codec.
void ServerJsonDecode(benchmark::State& state, std::string name) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  for (auto _ : state) {
    bool ok = false;
    jx::Value v = jx::ServerJson::Decode(*data, ok);
    benchmark::DoNotOptimize(v);
    if (!ok) state.SkipWithError("decode failed");
  }
  // The rate is measured on the input text: 10 passes over a file of 2,000 bytes count as 20,000
  // bytes.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
}

void RapidJsonDecode(benchmark::State& state, std::string name) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  for (auto _ : state) {
    // A new Document in each pass, so that setting up and freeing its allocator is part of the
    // time, as the tree's release is for the other two parsers.
    rapidjson::Document d;
    d.Parse(data->data(), data->size());
    benchmark::DoNotOptimize(d);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
}

void NlohmannDecode(benchmark::State& state, std::string name) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  for (auto _ : state) {
    auto j = nlohmann::json::parse(*data);
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
}

void ServerJsonEncode(benchmark::State& state, std::string name) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  // Decoded once before the loop, so only the encoding is timed.
  jx::Value v = jx::ServerJson::Decode(*data);
  size_t bytes = 0;
  for (auto _ : state) {
    auto text = jx::ServerJson::Encode(v);
    // Encoding is rated by the bytes it writes, not by the file's size, since the output's white
    // space can differ from the file's. The tree does not change between passes, so the last size
    // stands for all of them.
    bytes = text->size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void RapidJsonEncode(benchmark::State& state, std::string name) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  rapidjson::Document d;
  d.Parse(data->data(), data->size());
  size_t bytes = 0;
  for (auto _ : state) {
    // The buffer and its writer start afresh in each pass: a kept buffer would append one document
    // after another, and its memory would already be grown.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    d.Accept(writer);
    bytes = buffer.GetSize();
    benchmark::DoNotOptimize(buffer.GetString());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void NlohmannEncode(benchmark::State& state, std::string name) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  auto j = nlohmann::json::parse(*data);
  size_t bytes = 0;
  for (auto _ : state) {
    // dump() without an indent writes compact text, as the plain RapidJSON Writer does, so the two
    // do comparable work.
    std::string text = j.dump();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void Amf3Decode(benchmark::State& state, std::string name) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  // A view of the bytes, not a copy. Load keeps the string in a static map, so it outlives the
  // benchmark.
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data->data()), data->size());
  for (auto _ : state) {
    jx::Value v = jx::Amf3::Deserialize(bytes);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
}

// The two halves of a decode apart: building the tree, and dropping it (each timed alone).
void Amf3DecodeHalves(benchmark::State& state, std::string name, bool build) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data->data()), data->size());
  for (auto _ : state) {
    // The loop starts each pass with the timer running. For the drop it is stopped here, before
    // the build, and started again just ahead of reset(). For the build it runs until the tree
    // stands, and the drop happens while it is stopped. Both paths must leave it running at the
    // end of the pass.
    if (!build) state.PauseTiming();
    // Held by pointer so that the tree dies exactly at reset() and not at the end of the scope.
    // The small allocation for the pointer falls into the build, its release into the drop.
    auto v = std::make_unique<jx::Value>(jx::Amf3::Deserialize(bytes));
    benchmark::DoNotOptimize(*v);
    if (build) {
      state.PauseTiming();
    } else {
      state.ResumeTiming();
    }
    v.reset();
    if (build) state.ResumeTiming();
  }
  // Both halves are rated by the size of the encoded input, so their figures can be set side by
  // side.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data->size()));
}

void Amf3Encode(benchmark::State& state, std::string name) {
  const std::string* data = Load(name);
  if (Skip(state, data, name)) return;
  jx::Value v = jx::Amf3::Deserialize({reinterpret_cast<const uint8_t*>(data->data()), data->size()});
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> out = jx::Amf3::Serialize(v);
    // The size of the serialized output, which is what the rate below counts.
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

// Benchmarks are registered at run time because their names are put together from codec and file,
// such as "json_decode/twitter/ServerJson". Registration does not touch the files; a missing one
// shows only when its benchmark runs. All of it must come before RunSpecifiedBenchmarks, which
// runs what is registered by then.
int main(int argc, char** argv) {
  for (const char* file : {"twitter", "citm_catalog", "canada"}) {
    std::string json = std::string(file) + ".json";
    std::string base = std::string("json_decode/") + file;
    benchmark::RegisterBenchmark((base + "/ServerJson").c_str(), ServerJsonDecode, json)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "/RapidJSON").c_str(), RapidJsonDecode, json)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "/nlohmann").c_str(), NlohmannDecode, json)->Unit(benchmark::kMillisecond);
    base = std::string("json_encode/") + file;
    benchmark::RegisterBenchmark((base + "/ServerJson").c_str(), ServerJsonEncode, json)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "/RapidJSON").c_str(), RapidJsonEncode, json)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "/nlohmann").c_str(), NlohmannEncode, json)->Unit(benchmark::kMillisecond);
  }
  for (const char* file : {"twitter", "citm_catalog"}) {
    std::string amf = std::string(file) + ".amf3";
    benchmark::RegisterBenchmark((std::string("amf3_decode/") + file).c_str(), Amf3Decode, amf)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("amf3_encode/") + file).c_str(), Amf3Encode, amf)->Unit(benchmark::kMillisecond);
    // The last argument picks the half that is timed: true for building the tree, false for
    // dropping it.
    benchmark::RegisterBenchmark((std::string("amf3_decode_build/") + file).c_str(), Amf3DecodeHalves, amf, true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("amf3_decode_drop/") + file).c_str(), Amf3DecodeHalves, amf, false)
        ->Unit(benchmark::kMillisecond);
  }
  // Takes the library's own flags out of argv, among them --benchmark_filter, which can pick a
  // single group by the names above.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
