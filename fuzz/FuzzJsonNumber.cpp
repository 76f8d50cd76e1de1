// The tokenizer's one-pass number reader on any text: wherever it gives a value, from_chars gives
// the same double, bit for bit, and stops at the same place.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Assets/JXGameCore/Codecs/JsonTokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* first = reinterpret_cast<const char*>(data);
  const char* last = first + size;
  double fast = 0;
  const char* stop = jx::JsonTokenizer::ReadPlainNumber(first, last, fast);
  if (!stop) return 0;
  double slow = 0;
  auto r = std::from_chars(first, last, slow);
  if (r.ec != std::errc() || r.ptr != stop || std::memcmp(&fast, &slow, sizeof fast) != 0) std::abort();
  return 0;
}
