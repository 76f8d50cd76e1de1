#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Assets/JXGameCore/Codecs/Value.h"
#include "Assets/JXGameCore/ServerReplyCallback.h"
#include "platform/http/HTTPRequest.h"

namespace jx {

class ServerReplyDispatcher;

// One request of the server channel: a framed envelope posted once over HTTP, whose reply goes to
// the dispatcher (when there is one) or straight to the callback. A request keeps itself alive
// from Send until its reply has been handled. Main thread only.
//
// The callback, without a dispatcher, gets (200, the reply as JSON text) for a good reply;
// (200, "{}") for a 200 reply that is not a frame, is damaged or cannot be written as JSON;
// (status, "{}") for any other known HTTP status; (0, "{}") for an unknown status and for an
// exchange that got no response at all (refused connection, time-out, rejected certificate).
class ServerRequest : public std::enable_shared_from_this<ServerRequest> {
 public:
  static constexpr const char* DefaultReplyText = "{}";

  // Ready frame bytes; no dispatcher.
  static std::shared_ptr<ServerRequest> Create(const std::string& url, std::vector<uint8_t> body,
                                               ServerReplyCallback callback);
  // Frames the envelope of the session map, the command and its parameters (a map or null) now,
  // so later changes to them do not reach this request.
  static std::shared_ptr<ServerRequest> Create(const std::string& url, const Value& sessionMap,
                                               const std::string& command, const Value& params,
                                               ServerReplyCallback callback,
                                               std::shared_ptr<ServerReplyDispatcher> dispatcher);

  void Send();
  // The kit's completion (response is null when none arrived).
  void OnRequestFinished(http::HTTPRequest& request, http::HTTPResponse* response);

  const http::HTTPRequest& KitRequest() const { return *http_; }
  // Whether the status is a standard HTTP status code.
  static bool IsKnownStatus(int status);

 private:
  ServerRequest() = default;
  void Init(const std::string& url, std::vector<uint8_t> body, ServerReplyCallback callback);

  ServerReplyCallback callback_;
  std::shared_ptr<ServerReplyDispatcher> dispatcher_;
  std::shared_ptr<http::HTTPRequest> http_;
  std::shared_ptr<ServerRequest> inFlight_;  // itself, from Send until the reply is handled
};

}  // namespace jx
