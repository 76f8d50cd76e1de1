#include "Assets/JXGameCore/ServerRequestQueue.h"

#include <algorithm>

#include "Assets/JXGameCore/ServerSession.h"

namespace jx {

void ServerRequestQueue::Enqueue(std::shared_ptr<ServerRequest> request) {
  pending_.push_back(std::move(request));
  if (pending_.size() >= static_cast<std::size_t>(std::max(threshold_, 0))) Flush();
}

void ServerRequestQueue::Flush() {
  // Replies arrive on later pumps, never inside Send; the list is taken first all the same, so
  // that a request enqueued meanwhile waits for the next flush instead of being lost.
  std::vector<std::shared_ptr<ServerRequest>> sending;
  sending.swap(pending_);
  for (const auto& r : sending) r->Send();
}

void ServerRequestQueue::Post(const std::string& url, ServerSession& session, const std::string& command,
                              const Value& params, ServerReplyCallback callback,
                              std::shared_ptr<ServerReplyDispatcher> dispatcher) {
  // Past the largest sequence it wraps, as the managed platform's unchecked addition does.
  session.SetSequence(static_cast<int32_t>(static_cast<uint32_t>(session.Sequence()) + 1u));
  const Value map = session.ToDictionary();
  Enqueue(ServerRequest::Create(url, map, command, params, std::move(callback), std::move(dispatcher)));
}

}  // namespace jx
