/*
 * Turns a reply's JSON text into calls on the session, the listener, the command handlers and the
 * caller's callback. HandleReply first has Read check and convert the whole text into a Reply;
 * only then does it store the time and the session key, walk the results in order and call the
 * callback last. Handlers therefore run with the new time and key already in place.
 */
#include "Assets/JXGameCore/ServerReplyDispatcher.h"

#include <optional>
#include <vector>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/Codecs/Convert.h"
#include "Assets/JXGameCore/Codecs/ServerJson.h"
#include "Assets/JXGameCore/ServerProtocol.h"
#include "platform/engine/Debug.h"

namespace jx {
namespace {

// A reply read completely before anything acts on it, so that a malformed one changes nothing.
struct Reply {
  struct Result {
    std::string command;
    int32_t status = 0;
    Value data;  // a Map, or null
  };
  int32_t code = 0;
  int64_t time = 0;
  std::optional<std::string> sessionKey;
  std::vector<Result> results;
  Value resultList;
};

// Null both for an absent key and for a value that is not a map, so Read can probe an element
// without checking its kind first.
const Value* Member(const Value& object, const std::string& key) {
  return object.GetKind() == Value::Kind::Map ? object.Entries().Find(key) : nullptr;
}

// Why the text is not a reply, or nothing when it is one.
std::optional<std::string> Read(const std::string& text, Reply& reply) {
  const ServerProtocol::Keys& k = ServerProtocol::Get().keys;
  bool ok = false;
  Value v = ServerJson::Decode(text, ok);
  if (!ok || v.GetKind() != Value::Kind::List) return "it is not a JSON array";
  const ValueList& parts = v.Items();
  if (parts.size() < 2) return "it lacks the header or the results";
  const Value& header = parts[0];
  const Value* code = Member(header, k.resultCode);
  const Value* time = Member(header, k.time);
  if (!code || !time) return "its header lacks the result code or the time";
  if (parts[1].GetKind() != Value::Kind::List) return "its results are not a list";
  try {
    reply.code = Convert::ToInt32(*code);
    reply.time = Convert::ToInt64(*time);
    if (const Value* key = Member(header, k.sessionKey)) reply.sessionKey = Convert::ToText(*key);
    // With a non-zero code the entries are not inspected: malformed ones do not get the reply
    // rejected, and reply.results stays empty.
    if (reply.code == 0) {
      for (const Value& r : parts[1].Items()) {
        const Value* command = Member(r, k.command);
        const Value* status = Member(r, k.status);
        if (!command || !status) return "a result lacks its command or status";
        Reply::Result result{Convert::ToText(*command), Convert::ToInt32(*status), Value()};
        // Data that is absent or not a map leaves result.data null; the result itself still
        // counts.
        if (const Value* data = Member(r, k.data); data && data->GetKind() == Value::Kind::Map) result.data = *data;
        reply.results.push_back(std::move(result));
      }
    }
  } catch (const CodecError& e) {
    return std::string("a member does not convert (") + e.what() + ")";
  }
  // Kept whole for the callback, failed results included, and also when the code is not 0.
  reply.resultList = parts[1];
  return std::nullopt;
}

}  // namespace

void ServerReplyDispatcher::Register(const std::string& command, ServerCommandHandler handler) {
  handlers_[command] = std::move(handler);
}

void ServerReplyDispatcher::HandleReply(const std::string& text, const ServerReplyCallback* callback,
                                        int32_t httpOutcome) {
  Reply reply;
  if (auto why = Read(text, reply)) {
    // An empty object is what a failed exchange reports; only a real reply in the wrong shape is news.
    if (text != "{}") engine::Debug::LogWarning("server reply ignored: " + *why);
    if (callback && *callback) (*callback)(httpOutcome, "{}");
    return;
  }
  serverTime_ = reply.time;
  if (reply.sessionKey) {
    if (session_) {
      session_->SetSessionKey(*reply.sessionKey);
    } else {
      engine::Debug::LogWarning("server reply carries a session key, but the dispatcher has no session");
    }
  }
  // Follows the last result handled, not the worst one: statuses 200, 500, 200 end as 200, while
  // 200, 500 ends as 500.
  int32_t last = 200;
  if (reply.code != 0) {
    OnServerError(reply.code);
  } else {
    for (const Reply::Result& r : reply.results) {
      if (r.status == 200) {
        Dispatch(r.command, r.data);
        last = 200;
      } else {
        OnCommandError(r.command, r.status);
        last = r.status;
      }
    }
  }
  // A list that the JSON writer refuses reaches the callback as "[]".
  if (callback && *callback) (*callback)(last, ServerJson::Encode(reply.resultList).value_or("[]"));
}

void ServerReplyDispatcher::Dispatch(const std::string& command, const Value& data) {
  if (listener_) listener_(command, data);
  // Looked up after the listener has run, so a handler that the listener registers for this
  // command already receives this result.
  auto it = handlers_.find(command);
  if (it != handlers_.end() && it->second) it->second(data);
}

}  // namespace jx
