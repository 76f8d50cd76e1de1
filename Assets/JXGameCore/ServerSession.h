#pragma once
#include <cstdint>
#include <string>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// The parameters that go with every request of the server channel: eight plain ones, the session
// key the server hands out, a sequence number and free extra parameters. Main thread only.
class ServerSession {
 public:
  ServerSession();

  const std::string& ParamText1() const { return paramText1_; }
  void SetParamText1(std::string v) { paramText1_ = std::move(v); }
  const std::string& ParamText2() const { return paramText2_; }
  void SetParamText2(std::string v) { paramText2_ = std::move(v); }
  int32_t ParamNumber() const { return paramNumber_; }
  void SetParamNumber(int32_t v) { paramNumber_ = v; }
  const std::string& ParamText3() const { return paramText3_; }
  void SetParamText3(std::string v) { paramText3_ = std::move(v); }
  const std::string& ParamText4() const { return paramText4_; }
  void SetParamText4(std::string v) { paramText4_ = std::move(v); }
  const std::string& ParamLowerText() const { return paramLowerText_; }
  // Stored lower-cased by the current locale's rules.
  void SetParamLowerText(const std::string& v);
  bool ParamFlag() const { return paramFlag_; }
  const std::string& ParamText5() const { return paramText5_; }
  void SetParamText5(std::string v) { paramText5_ = std::move(v); }
  // A secret of the session: never logged.
  const std::string& SessionKey() const { return sessionKey_; }
  void SetSessionKey(std::string v) { sessionKey_ = std::move(v); }

  int32_t Sequence() const { return sequence_; }
  // 0 while there is no session key, the value otherwise.
  void SetSequence(int32_t value) { sequence_ = sessionKey_.empty() ? 0 : value; }

  void SetParam(std::string key, Value value) { extraParams_.Entries().Set(std::move(key), std::move(value)); }
  void ClearParams() { extraParams_.Entries().Clear(); }
  // The extra parameters' map itself (shared, as the session map holds it).
  const Value& ExtraParams() const { return extraParams_; }

  // A new map in the protocol's positions 1 to 11: sequence, texts 4, 5, lower, 3, 2, 1, number,
  // the session key (only when not empty), flag, and the extra-parameter map itself (not a copy).
  Value ToDictionary() const;

 private:
  std::string paramText1_;
  std::string paramText2_;
  int32_t paramNumber_ = 1;
  std::string paramText3_ = "1";
  std::string paramText4_;
  std::string paramLowerText_;
  bool paramFlag_ = true;
  std::string paramText5_;
  std::string sessionKey_;
  int32_t sequence_ = 0;
  Value extraParams_ = Value::MakeMap();
};

}  // namespace jx
