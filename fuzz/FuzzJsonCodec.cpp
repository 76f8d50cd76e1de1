// JsonCodec.Decode on any text: a value, or the format error of a number that does not parse.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/JsonCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    jx::Value v = jx::JsonCodec::Decode(text);
    jx::JsonCodec::Encode(v);
    jx::JsonCodec::GetLastErrorSnippet();
  } catch (const jx::CodecError&) {
  }
  return 0;
}
