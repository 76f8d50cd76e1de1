/*
 * Loads the protocol's salt, scramble values and key texts from the settings into one object that
 * the process then shares. Get triggers the load, Read fills the fields, and Text and Integer
 * fetch one setting each. A throw from either abandons the whole object, so a caller gets a
 * complete protocol or an exception.
 */
#include "Assets/JXGameCore/ServerProtocol.h"

#include <stdexcept>

#include "platform/os/Settings.h"

namespace jx {
namespace {

std::string Text(const std::string& path) {
  const auto value = os::Settings::Find("server." + path);
  if (!value || !value->is_string()) throw std::runtime_error("the setting server." + path + " (a text) is missing");
  return value->get<std::string>();
}

int32_t Integer(const std::string& path) {
  const auto value = os::Settings::Find("server." + path);
  if (!value || !value->is_number_integer()) {
    throw std::runtime_error("the setting server." + path + " (an integer) is missing");
  }
  return static_cast<int32_t>(value->get<int64_t>());
}

ServerProtocol Read() {
  ServerProtocol p;
  p.salt = Text("salt");
  p.requestScramble = Integer("request_scramble");
  p.replyScramble = Integer("reply_scramble");
  p.paramText1Default = Text("param_text1_default");
  ServerProtocol::Keys& k = p.keys;
  // Pairs a setting name with the field it fills: "command" reads server.keys.command into
  // k.command.
  const std::pair<const char*, std::string*> keys[] = {
      {"sequence", &k.sequence},       {"param_text4", &k.paramText4}, {"param_text5", &k.paramText5},
      {"param_lower_text", &k.paramLowerText}, {"param_text3", &k.paramText3},
      {"param_text2", &k.paramText2},  {"param_text1", &k.paramText1}, {"param_number", &k.paramNumber},
      {"session_key", &k.sessionKey},  {"param_flag", &k.paramFlag},   {"extra_params", &k.extraParams},
      {"command", &k.command},         {"params", &k.params},          {"result_code", &k.resultCode},
      {"time", &k.time},               {"status", &k.status},          {"data", &k.data},
  };
  for (const auto& [name, field] : keys) *field = Text(std::string("keys.") + name);
  return p;
}

}  // namespace

const ServerProtocol& ServerProtocol::Get() {
  // The static counts as initialised only when Read returns, so after a throw the next call reads
  // the settings again.
  static const ServerProtocol protocol = Read();
  return protocol;
}

}  // namespace jx
