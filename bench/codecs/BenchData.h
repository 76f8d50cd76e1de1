#pragma once
// The shared benchmark files, read once per process. A missing file gives null, and the bench
// says so instead of measuring.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace bench_data {

inline const std::string* Load(const std::string& name) {
  static std::map<std::string, std::optional<std::string>> files;
  auto it = files.find(name);
  if (it == files.end()) {
    std::ifstream in(std::filesystem::path(TAPCLIMB_SHARED_DIR) / "bench-data" / name, std::ios::binary);
    std::optional<std::string> data;
    if (in) {
      std::stringstream ss;
      ss << in.rdbuf();
      data = ss.str();
    }
    it = files.emplace(name, std::move(data)).first;
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace bench_data
