#include "Assets/JXGameCore/Codecs/AmfObject.h"

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"

namespace jx {

std::string AmfObject::GetString(std::string_view name) const {
  const Value& v = Get(name);
  if (v.IsNull()) {
    throw CodecError(CodecError::Kind::InvalidCast, "member \"" + std::string(name) + "\" is null");
  }
  return Convert::ToText(v);
}

int32_t AmfObject::GetInt(std::string_view name) const {
  const Value& v = Get(name);
  if (v.GetKind() == Value::Kind::UInt32) {
    // The 29 bits of an AMF3 integer, two's complement.
    uint32_t raw = v.AsUInt32();
    return raw < 0x10000000u ? static_cast<int32_t>(raw) : static_cast<int32_t>(raw | 0xE0000000u);
  }
  return Convert::ToInt32(v);
}

std::shared_ptr<AmfObject> AmfObject::GetObject(std::string_view name) const {
  const Value& v = Get(name);
  return v.GetKind() == Value::Kind::Object ? v.AsObject() : nullptr;
}

std::shared_ptr<Amf3Array> AmfObject::GetArray(std::string_view name) const {
  const Value& v = Get(name);
  return v.GetKind() == Value::Kind::Amf3Array ? v.AsAmf3Array() : nullptr;
}

std::string AmfObject::ToString() const { return "AmfObject (" + std::to_string(Count()) + " members)"; }

}  // namespace jx
