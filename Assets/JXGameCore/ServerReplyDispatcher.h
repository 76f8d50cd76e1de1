#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Assets/JXGameCore/Codecs/Value.h"
#include "Assets/JXGameCore/ServerReplyCallback.h"
#include "Assets/JXGameCore/ServerSession.h"

namespace jx {

// The receiving half of the server channel. A reply, as JSON text, is
//   [ {result code, time, session key (optional)}, [ {command, status, data (for status 200)}, ... ] ]
// HandleReply takes the time and the session key from the header, hands each successful result to
// the listener and to its command's handler, reports failures through the two operations a
// concrete dispatcher supplies, and tells the callback the outcome. Main thread only.
class ServerReplyDispatcher {
 public:
  ServerReplyDispatcher() = default;
  virtual ~ServerReplyDispatcher() = default;
  ServerReplyDispatcher(const ServerReplyDispatcher&) = delete;
  ServerReplyDispatcher& operator=(const ServerReplyDispatcher&) = delete;

  const std::shared_ptr<ServerSession>& Session() const { return session_; }
  void SetSession(std::shared_ptr<ServerSession> session) { session_ = std::move(session); }
  // The time member of the last reply's header; 0 before any.
  int64_t ServerTime() const { return serverTime_; }
  void SetListener(ServerReplyListener listener) { listener_ = std::move(listener); }

  // Sets or replaces the command's handler.
  void Register(const std::string& command, ServerCommandHandler handler);

  // The callback gets the status of the last result (200 when all succeeded, when there is none,
  // and when the header's code is not 0) and the JSON text of the results. A reply that does not
  // have that shape (among them "{}" after a failed exchange) changes nothing here and reaches the
  // callback as (httpOutcome, "{}").
  void HandleReply(const std::string& text, const ServerReplyCallback* callback, int32_t httpOutcome = 200);
  // The listener, then the command's handler; a command without one is ignored.
  void Dispatch(const std::string& command, const Value& data);

 protected:
  // A header result code other than 0; the results are not looked at.
  virtual void OnServerError(int32_t resultCode) = 0;
  // A result whose status is not 200; the next results are still handled.
  virtual void OnCommandError(const std::string& command, int32_t status) = 0;

 private:
  std::shared_ptr<ServerSession> session_;
  int64_t serverTime_ = 0;
  std::map<std::string, ServerCommandHandler> handlers_;
  ServerReplyListener listener_;
};

}  // namespace jx
