// The numbers of the shared benchmark files read one by one: the tokenizer's one-pass reader beside
// from_chars, per number. A file missing from the shared folder is skipped with a message.
#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Assets/JXGameCore/Codecs/JsonTokenizer.h"

namespace {

struct Numbers {
  std::string text;
  std::vector<const char*> starts;  // where each number of the text begins
};

const Numbers* Load(const std::string& name) {
  static std::vector<std::pair<std::string, std::unique_ptr<Numbers>>> files;
  for (auto& [n, numbers] : files) {
    if (n == name) return numbers.get();
  }
  std::ifstream in(std::filesystem::path(TAPCLIMB_SHARED_DIR) / "bench-data" / name, std::ios::binary);
  std::unique_ptr<Numbers> numbers;
  if (in) {
    numbers = std::make_unique<Numbers>();
    std::stringstream ss;
    ss << in.rdbuf();
    numbers->text = ss.str();
    const std::string& t = numbers->text;
    // A number starts a value: after a bracket, a comma or a colon (and white space).
    char before = 0;
    for (size_t i = 0; i < t.size(); ++i) {
      char c = t[i];
      bool starts = c == '-' || (c >= '0' && c <= '9');
      if (starts && (before == '[' || before == ',' || before == ':')) numbers->starts.push_back(t.data() + i);
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') before = c;
    }
  }
  files.emplace_back(name, std::move(numbers));
  return files.back().second.get();
}

template <class Read>
void ReadAll(benchmark::State& state, const std::string& name, Read read) {
  const Numbers* numbers = Load(name);
  if (!numbers) {
    state.SkipWithError(("bench-data/" + name + " is absent from the shared folder").c_str());
    return;
  }
  const char* end = numbers->text.data() + numbers->text.size();
  for (auto _ : state) {
    double sum = 0;
    for (const char* p : numbers->starts) sum += read(p, end);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * numbers->starts.size()));
}

void OnePass(benchmark::State& state, std::string name) {
  ReadAll(state, name, [](const char* p, const char* end) {
    double v = 0;
    if (!jx::JsonTokenizer::ReadPlainNumber(p, end, v)) std::from_chars(p, end, v);
    return v;
  });
}

void FromChars(benchmark::State& state, std::string name) {
  ReadAll(state, name, [](const char* p, const char* end) {
    double v = 0;
    std::from_chars(p, end, v);
    return v;
  });
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const char* file : {"canada.json", "citm_catalog.json", "twitter.json"}) {
    std::string base = std::string("json_numbers/") + std::string(file).substr(0, std::string(file).find('.'));
    benchmark::RegisterBenchmark((base + "/one_pass").c_str(), OnePass, file)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((base + "/from_chars").c_str(), FromChars, file)->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
