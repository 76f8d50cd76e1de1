#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/NetworkDelegate.h"

namespace kuv {

// The SDK's HTTP requests (libcurl): GET, POST, PUT and DELETE with a timeout, certificate and
// host checks, redirects followed over http and https only. Synchronous sends block the calling
// thread (the analytics worker) until the reply, a failure or the timeout. Asynchronous sends run
// on a thread of their own and hand every event to the delegate on the main queue.
//
// A Network given a delegate serves that one asynchronous request: a later asynchronous send is
// refused. Destroying a Network stops its delegate's request and drops its pending events; a
// request sent without a delegate runs to its end.
class Network {
 public:
  struct Request {
    std::string method;
    std::string url;
    std::vector<std::string> headers;  // "Name: value", in the order sent
    std::string body;
    int timeoutSeconds = 60;
  };

  Network();
  ~Network();
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  NetworkDelegate* delegate = nullptr;  // not owned
  int timeout = 60;
  // Asked while a synchronous send runs; true ends it as a failure (the analytics worker's stop).
  std::function<bool()> cancelled;

  // A reply body is held up to this size; a larger one ends its request as a failure (the
  // asynchronous configuration reply has the same bound).
  static constexpr std::size_t kMaxReplyBytes = 1 << 20;
  // How long the end of the process waits for transfers that are still running.
  static constexpr std::chrono::milliseconds kShutdownWait{2000};

  std::optional<std::string> sendRequestSyncGet(std::string_view url, std::string_view data);
  std::optional<std::string> sendRequestSyncPost(std::string_view url, std::string_view data);
  bool sendRequestSyncUgzPost(std::string_view url, std::string_view data);
  // `data` is already compressed and encoded; the request carries the header "gz: on".
  bool sendRequestSyncGzPost(std::string_view url, std::string_view data);

  bool sendRequestStringGet(std::string_view url, std::string_view data, NetworkDelegate* d);
  bool sendRequestStringPost(std::string_view url, std::string_view data, NetworkDelegate* d);
  bool sendRequestStringPut(std::string_view url, std::string_view data, NetworkDelegate* d);
  bool sendRequestGet(std::string_view url, const Dictionary& params, NetworkDelegate* d);
  bool sendRequestPost(std::string_view url, const Dictionary& params, NetworkDelegate* d);

  // "name=value" pairs joined with "&", values escaped by urlencode, in the dictionary's order.
  static std::string getStringParams(const Dictionary& params);
  // Every UTF-8 byte but ASCII letters, digits and "-_.~" as "%XX" (upper-case hexadecimal).
  static std::string urlencode(std::string_view value);

  // Internal steps, public so that the requests they build can be inspected.
  bool _setDelegate(NetworkDelegate* d);
  bool _sendRequest(std::string_view url, std::string_view data, const std::string& method,
                    NetworkDelegate* delegateObj);
  // The body of a reply with a status of 200 to 299, else nullopt.
  std::optional<std::string> _sendSyncRequest(const Request& request);
  std::optional<std::string> _sendSyncRequest(std::string_view url, std::string_view data,
                                              const std::string& method);
  Request _makeRequest(std::string_view url, std::string_view data, const std::string& method);
  Request _makeRequestGz(std::string_view url, std::string_view data);

 private:
  struct AsyncState;
  std::vector<std::shared_ptr<AsyncState>> inFlight_;
};

}  // namespace kuv
