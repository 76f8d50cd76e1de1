// ServerJson.Decode on any text: a value or a failure flag; a decoded value encodes, and the
// encoding decodes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Assets/JXGameCore/Codecs/ServerJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  bool ok = false;
  jx::Value v = jx::ServerJson::Decode(text, ok);
  if (!ok) return 0;
  auto json = jx::ServerJson::Encode(v);
  if (!json) std::abort();  // everything the reader makes can be written
  bool again = false;
  jx::ServerJson::Decode(*json, again);
  if (!again) std::abort();  // and what the writer makes reads back
  return 0;
}
