// Writes the hex rows of the shared AMF vector tables as seed files, and makes the folders every
// fuzz target collects into.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Returns -1 for a character that is no hex digit, which tells the caller to stop; 'c' gives 99 -
// 97 + 10 = 12.
int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Returns the number of files written, and 0 when the table cannot be opened. The out folder must
// already exist, since opening a file does not create it.
int WriteSeeds(const fs::path& table, const fs::path& out) {
  std::ifstream in(table);
  if (!in) return 0;
  int n = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    std::string bytes;
    // The bytes sit between the first two tabs. Digits are taken in pairs, so an odd last one is
    // dropped: "7f0" yields the single byte 0x7f.
    for (size_t i = a + 1; i + 1 < b; i += 2) {
      int hi = Nibble(line[i]), lo = Nibble(line[i + 1]);
      if (hi < 0 || lo < 0) break;
      bytes += static_cast<char>(hi * 16 + lo);
    }
    // Files are numbered by rows written, not by line in the table, so skipped lines leave no
    // gaps.
    std::ofstream(out / ("row-" + std::to_string(++n)), std::ios::binary) << bytes;
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds CORPUS_ROOT\n");
    return 2;
  }
  fs::path root = argv[1];
  // Folders that already exist are accepted, so a second run on the same root works.
  for (const char* d : {"fuzz_amf3", "fuzz_amf0", "fuzz_server_json", "fuzz_json_codec", "seeds-amf3", "seeds-amf0"}) {
    fs::create_directories(root / d);
  }
  fs::path vectors = fs::path(TAPCLIMB_SHARED_DIR) / "vectors";
  int amf3 = WriteSeeds(vectors / "amf3.tsv", root / "seeds-amf3");
  int amf0 = WriteSeeds(vectors / "amf0.tsv", root / "seeds-amf0");
  if (amf3 + amf0 == 0) std::printf("shared vectors absent (%s): the AMF targets start empty\n", vectors.c_str());
  std::printf("seeds: %d AMF3, %d AMF0\n", amf3, amf0);
  return 0;
}
