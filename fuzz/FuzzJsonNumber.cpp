// The tokenizer's one-pass number reader on any text: wherever it gives a value, from_chars gives
// the same double, bit for bit, and stops at the same place. The text is read as it is, and again
// with more text after it, where the reader takes its word-at-a-time path.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Assets/JXGameCore/Codecs/JsonTokenizer.h"

namespace {

void Check(const char* first, const char* last) {
  double fast = 0;
  const char* stop = jx::JsonTokenizer::ReadPlainNumber(first, last, fast);
  if (!stop) return;
  double slow = 0;
  auto r = std::from_chars(first, last, slow);
  if (r.ec != std::errc() || r.ptr != stop || std::memcmp(&fast, &slow, sizeof fast) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* first = reinterpret_cast<const char*>(data);
  Check(first, first + size);
  std::string longer(first, size);
  longer.append(40, ' ');
  Check(longer.data(), longer.data() + longer.size());
  return 0;
}
