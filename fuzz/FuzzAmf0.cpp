// Amf0.Deserialize on any bytes: a value or a CodecError; what was read writes again.
#include <cstddef>
#include <cstdint>

#include "Assets/JXGameCore/Codecs/Amf0.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jx::Value v;
  try {
    v = jx::Amf0::Deserialize({data, size});
  } catch (const jx::CodecError&) {
    return 0;
  }
  std::vector<uint8_t> again = jx::Amf0::Serialize(v);
  jx::Amf0::Deserialize(again);
  return 0;
}
