/*
 * Builds the session map that goes out with a request and lower-cases one text parameter as it is
 * set. The map's keys and one default text come from ServerProtocol, so constructing a session can
 * throw when a setting is missing.
 */
#include "Assets/JXGameCore/ServerSession.h"

#include <cwctype>

#include "Assets/JXGameCore/Codecs/Utf8.h"
#include "Assets/JXGameCore/ServerProtocol.h"

namespace jx {

ServerSession::ServerSession() : paramText1_(ServerProtocol::Get().paramText1Default) {}

void ServerSession::SetParamLowerText(const std::string& v) {
  std::string lower;
  lower.reserve(v.size());
  const auto* p = reinterpret_cast<const unsigned char*>(v.data());
  const auto* end = p + v.size();
  // Works on whole code points, since lower-casing single bytes would break multi-byte UTF-8. A
  // lower-case form may take a different number of bytes, so the reserved size is only an
  // estimate.
  while (p < end) {
    const uint32_t cp = Utf8::Next(p, end);
    Utf8::AppendCodePoint(lower, static_cast<uint32_t>(std::towlower(static_cast<wint_t>(cp))));
  }
  paramLowerText_ = std::move(lower);
}

Value ServerSession::ToDictionary() const {
  const ServerProtocol::Keys& k = ServerProtocol::Get().keys;
  Value map = Value::MakeMap();
  ValueMap& m = map.Entries();
  m.Set(k.sequence, Value(sequence_));
  m.Set(k.paramText4, Value(paramText4_));
  m.Set(k.paramText5, Value(paramText5_));
  m.Set(k.paramLowerText, Value(paramLowerText_));
  m.Set(k.paramText3, Value(paramText3_));
  m.Set(k.paramText2, Value(paramText2_));
  m.Set(k.paramText1, Value(paramText1_));
  m.Set(k.paramNumber, Value(paramNumber_));
  if (!sessionKey_.empty()) m.Set(k.sessionKey, Value(sessionKey_));
  m.Set(k.paramFlag, Value(paramFlag_));
  m.Set(k.extraParams, extraParams_);
  return map;
}

}  // namespace jx
