// Amf3.Deserialize on any bytes: a value or a CodecError, never a crash, a hang or an unbounded
// allocation; what was read writes again (as AMF3 and as the server channel's JSON), unless the
// writer refuses it as unreadable (a sealed member with an empty name).
#include <cstddef>
#include <cstdint>

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  jx::Value v;
  try {
    v = jx::Amf3::Deserialize({data, size});
  } catch (const jx::CodecError&) {
    return 0;
  }
  jx::ServerJson::Encode(v);
  std::vector<uint8_t> again;
  try {
    again = jx::Amf3::Serialize(v);
  } catch (const jx::CodecError& e) {
    if (e.GetKind() != jx::CodecError::Kind::Unwritable) throw;
    return 0;
  }
  jx::Amf3::Deserialize(again);
  return 0;
}
