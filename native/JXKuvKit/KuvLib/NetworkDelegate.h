#pragma once
#include <string>

#include "native/JXKuvKit/KuvLib/HttpResponse.h"
#include "native/JXKuvKit/KuvLib/NetworkError.h"

namespace kuv {

// Receiver of an asynchronous request's events, on the main queue. Every method is optional.
class NetworkDelegate {
 public:
  virtual ~NetworkDelegate() = default;
  // One piece of body data, as it arrived.
  virtual void callback(const std::string& data) { (void)data; }
  virtual void statusChange(const HttpResponse& response) { (void)response; }
  // A transport failure, or nullptr for an HTTP status other than 200.
  virtual void onError(const NetworkError* error) { (void)error; }
  // The reply has been received in full (after its last piece); not sent after a failure.
  virtual void didFinishLoading() {}
};

}  // namespace kuv
