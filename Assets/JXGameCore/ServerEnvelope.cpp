/*
 * Nests the session map and one command's map into the two-slot array that a request's frame
 * encodes, taking the command map's keys from the settings.
 */
#include "Assets/JXGameCore/ServerEnvelope.h"

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/ServerProtocol.h"

namespace jx {

Value ServerEnvelope::Build(const Value& sessionMap, const std::string& command, const Value& params) {
  const ServerProtocol::Keys& k = ServerProtocol::Get().keys;
  Value commandMap = Value::MakeMap();
  commandMap.Entries().Set(k.command, Value(command));
  // Null params leave the key out altogether, so the map then holds the command alone.
  if (!params.IsNull()) commandMap.Entries().Set(k.params, params);
  auto commands = std::make_shared<Amf3Array>(1);
  commands->SetDense(0, commandMap);
  auto envelope = std::make_shared<Amf3Array>(2);
  envelope->SetDense(0, sessionMap);
  envelope->SetDense(1, Value(commands));
  return Value(envelope);
}

}  // namespace jx
