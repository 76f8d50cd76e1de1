#pragma once
#include <memory>
#include <string>

#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/KuvSingleton.h"
#include "native/JXKuvKit/KuvLib/Network.h"

namespace kuv {

// The game service's REST facade: paths below the REST base address, sent through one shared
// Network (which serves one asynchronous request with a delegate for the life of the process).
class KuvCommucation : public KuvSingleton<KuvCommucation> {
 public:
  KuvCommucation();

  // GET of "<base>/<path>" with the parameters plus "random" (added to `map`). The key argument
  // is not used, and never logged: callers pass the application secret.
  void doGetRequest(const std::string& path, Dictionary& map, const std::string& appkey,
                    const std::string& randomString, NetworkDelegate* networkDelegate);

  // Offered by the service's other endpoints; nothing here sends them.
  static void doPostRequest(const std::string& path, const Dictionary& map, const std::string& appkey,
                            bool needCrypt, const std::string& randomString);
  static void doPutRequest(const std::string& path, const Dictionary& map, const std::string& appkey,
                           bool needCrypt, const std::string& randomString);
  static void doDeleteRequest(const std::string& path, const Dictionary& map,
                              const std::string& appkey, const std::string& randomString);
  static void parseResponse(const std::string& path, const Dictionary& map, const std::string& appkey,
                            const std::string& randomString);

  Network& network() { return *network_; }

 private:
  std::unique_ptr<Network> network_;
};

}  // namespace kuv
