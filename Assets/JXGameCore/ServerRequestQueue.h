#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Assets/JXGameCore/ServerRequest.h"

namespace jx {

class ServerReplyDispatcher;
class ServerSession;

// The sending half of the server channel. Post numbers the request from the session (0 while the
// session has no key, then 1, 2, 3 ...), frames it and queues it; once Threshold requests are
// pending they are all sent, oldest first. A threshold of 1 or less sends every request at once;
// a larger one holds requests until that many are pending or the caller flushes. Main thread only.
class ServerRequestQueue {
 public:
  explicit ServerRequestQueue(int32_t threshold) : threshold_(threshold) {}

  int32_t Threshold() const { return threshold_; }
  std::size_t PendingCount() const { return pending_.size(); }

  void Enqueue(std::shared_ptr<ServerRequest> request);
  void Flush();
  // params is a map or null; the callback and the dispatcher may be empty.
  void Post(const std::string& url, ServerSession& session, const std::string& command, const Value& params,
            ServerReplyCallback callback, std::shared_ptr<ServerReplyDispatcher> dispatcher);

 private:
  int32_t threshold_;
  std::vector<std::shared_ptr<ServerRequest>> pending_;
};

}  // namespace jx
