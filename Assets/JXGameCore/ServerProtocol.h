#pragma once
#include <cstdint>
#include <string>

namespace jx {

// What the client shares with the server of the request channel: the digest's salt, the two
// scramble values and the protocol's key texts. They are settings ("server.*" in the settings
// file), read once, at first use; none of them is ever logged.
struct ServerProtocol {
  struct Keys {
    // The session map, in its positions 1 to 11.
    std::string sequence, paramText4, paramText5, paramLowerText, paramText3, paramText2, paramText1,
        paramNumber, sessionKey, paramFlag, extraParams;
    // The command map of a request and the members of a reply.
    std::string command, params, resultCode, time, status, data;
  };

  std::string salt;
  int32_t requestScramble = 0;
  int32_t replyScramble = 0;
  std::string paramText1Default;
  Keys keys;

  // A setting that is missing (or of the wrong type) is a std::runtime_error that names it.
  static const ServerProtocol& Get();
};

}  // namespace jx
