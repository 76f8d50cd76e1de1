/*
 * Turns a path and a parameter map into a GET below the environment's server address and sends it
 * through the Network object it owns. The answer is not returned here but goes to the delegate
 * passed in. The methods for the other verbs and for parsing have empty bodies, so calling them
 * has no effect.
 */
#include "native/JXKuvKit/KuvLib/KuvCommucation.h"

#include "native/JXKuvKit/KuvLib/KuvEnvironment.h"
#include "platform/os/Log.h"

namespace kuv {

KuvCommucation::KuvCommucation() : network_(std::make_unique<Network>()) {}

void KuvCommucation::doGetRequest(const std::string& path, Dictionary& map, const std::string&,
                                  const std::string& randomString, NetworkDelegate* networkDelegate) {
  const std::string url = KuvEnvironment::getServerAddress() + "/" + path;
  os::Log("equest url: " + url);
  // Adding a key to a JSON value that is neither an object nor null throws, so anything else is
  // replaced by an empty object first.
  if (!map.is_object()) map = Dictionary::object();
  map["random"] = randomString;
  network_->sendRequestGet(url, map, networkDelegate);
}

void KuvCommucation::doPostRequest(const std::string&, const Dictionary&, const std::string&, bool,
                                   const std::string&) {}
void KuvCommucation::doPutRequest(const std::string&, const Dictionary&, const std::string&, bool,
                                  const std::string&) {}
void KuvCommucation::doDeleteRequest(const std::string&, const Dictionary&, const std::string&,
                                     const std::string&) {}
void KuvCommucation::parseResponse(const std::string&, const Dictionary&, const std::string&,
                                   const std::string&) {}

}  // namespace kuv
