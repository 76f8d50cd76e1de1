/*
 * Feeds reply texts to ServerReplyDispatcher and checks the events it raises and what the callback
 * receives. A reply is a list of a header object and a list of results. The header updates the
 * server time and, if it has one, the session key; then each result goes to the listener and the
 * handler registered for its command, or to the command error hook. Hooks, listener and handlers
 * all write to one events list, so the order between them can be compared. A reply of the wrong
 * shape touches none of this and gives the callback the HTTP status and the text {}.
 */
#include <gtest/gtest.h>

#include "Assets/JXGameCore/Codecs/ServerJson.h"
#include "Assets/JXGameCore/ServerProtocol.h"
#include "Assets/JXGameCore/ServerReplyDispatcher.h"

namespace jx {
namespace {

// Protocol texts written with $code, $time, $sk, $cmd, $status and $data for their keys.
std::string Reply(std::string text) {
  const ServerProtocol::Keys& k = ServerProtocol::Get().keys;
  const std::pair<const char*, const std::string*> keys[] = {{"$code", &k.resultCode}, {"$time", &k.time},
                                                             {"$sk", &k.sessionKey},   {"$cmd", &k.command},
                                                             {"$status", &k.status},   {"$data", &k.data}};
  // No mark is the beginning of another, so the order of replacement does not matter. The search
  // restarts from the front after each replacement, so a key that contained its own mark would
  // keep the loop running forever.
  for (const auto& [mark, key] : keys) {
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, std::strlen(mark), *key);
  }
  return text;
}

class RecordingDispatcher : public ServerReplyDispatcher {
 public:
  std::vector<std::string> events;

 protected:
  void OnServerError(int32_t code) override { events.push_back("server error " + std::to_string(code)); }
  void OnCommandError(const std::string& command, int32_t status) override {
    events.push_back("command error " + command + " " + std::to_string(status));
  }
};

// The starting values tell a callback that never ran from one that ran with code 0, and calls
// shows whether it ran exactly once.
struct Outcome {
  int32_t code = -1;
  std::string text;
  int calls = 0;
};

class ServerReplyDispatcherTest : public ::testing::Test {
 protected:
  // Only A gets a handler, so the other command names in the tests stand for commands without one.
  // Data that cannot be encoded is recorded as "?", which keeps the event visible in the list.
  ServerReplyDispatcherTest() {
    session->SetSessionKey("old");
    d.SetSession(session);
    d.SetListener([this](const std::string& name, const Value& data) {
      d.events.push_back("listener " + name + " " + ServerJson::Encode(data).value_or("?"));
    });
    d.Register("A", [this](const Value& data) { d.events.push_back("A " + ServerJson::Encode(data).value_or("?")); });
  }

  Outcome Handle(const std::string& text, int32_t http = 200) {
    Outcome o;
    // Captures the local o by reference, which is valid only because the callback runs before
    // HandleReply returns.
    ServerReplyCallback callback = [&o](int32_t code, const std::string& t) {
      o.code = code;
      o.text = t;
      ++o.calls;
    };
    d.HandleReply(text, &callback, http);
    return o;
  }

  std::shared_ptr<ServerSession> session = std::make_shared<ServerSession>();
  RecordingDispatcher d;
};

TEST_F(ServerReplyDispatcherTest, TheLastResultsStatusReachesTheCallback) {
  const std::string a = Reply(R"({"$cmd":"A","$status":200,"$data":{"x":1}})");
  const std::string b = Reply(R"({"$cmd":"B","$status":500})");
  const std::string header = Reply(R"({"$code":0,"$time":1000,"$sk":"K"})");

  // B comes last, so its 500 becomes the callback's code although A succeeded. The callback text
  // is just the results list, with the header removed.
  Outcome o = Handle("[" + header + ",[" + a + "," + b + "]]");
  EXPECT_EQ(d.ServerTime(), 1000);
  EXPECT_EQ(session->SessionKey(), "K");
  EXPECT_EQ(d.events, (std::vector<std::string>{"listener A {\"x\":1}", "A {\"x\":1}", "command error B 500"}));
  EXPECT_EQ(o.code, 500);
  EXPECT_EQ(o.text, "[" + a + "," + b + "]");

  d.events.clear();
  // With the order turned round the code is 200 although B failed, so the callback code alone does
  // not show that every command succeeded. B's failure does not stop A either.
  o = Handle("[" + header + ",[" + b + "," + a + "]]");
  EXPECT_EQ(o.code, 200);
  EXPECT_EQ(d.events, (std::vector<std::string>{"command error B 500", "listener A {\"x\":1}", "A {\"x\":1}"}));
}

TEST_F(ServerReplyDispatcherTest, HeaderCodeEmptyResultsAndUnhandledCommands) {
  const std::string results = Reply(R"([{"$cmd":"A","$status":200,"$data":{}}])");
  // A header code other than 0 raises only the server error: A is neither heard by the listener
  // nor handled. The time is still taken over, and the callback still gets the results.
  Outcome o = Handle(Reply(R"([{"$code":7,"$time":5},)") + results + "]");
  EXPECT_EQ(d.events, (std::vector<std::string>{"server error 7"}));
  EXPECT_EQ(o.code, 200);
  EXPECT_EQ(o.text, results);
  EXPECT_EQ(session->SessionKey(), "old") << "a header without the key leaves it";
  EXPECT_EQ(d.ServerTime(), 5);

  d.events.clear();
  o = Handle(Reply(R"([{"$code":0,"$time":6},[]])"));
  EXPECT_EQ(o.code, 200);
  EXPECT_EQ(o.text, "[]");
  EXPECT_TRUE(d.events.empty());

  // No handler for Z: only the listener hears it; a data member that is no object reads as null.
  o = Handle(Reply(R"([{"$code":0,"$time":6},[{"$cmd":"Z","$status":200,"$data":{"y":2}},{"$cmd":"A","$status":200,"$data":3}]])"));
  EXPECT_EQ(d.events, (std::vector<std::string>{"listener Z {\"y\":2}", "listener A null", "A null"}));
}

TEST_F(ServerReplyDispatcherTest, RegisteringAgainReplacesTheHandler) {
  // The listener is separate from the handlers, so it still runs first and only the handler of A
  // changes.
  d.Register("A", [this](const Value&) { d.events.push_back("second A"); });
  Handle(Reply(R"([{"$code":0,"$time":1},[{"$cmd":"A","$status":200,"$data":{}}]])"));
  EXPECT_EQ(d.events, (std::vector<std::string>{"listener A {}", "second A"}));
}

TEST_F(ServerReplyDispatcherTest, RepliesOfAnotherShapeChangeNothing) {
  // Sets a known state first. The shapes below use the time 2 and the key "K", so a header applied
  // before its reply is rejected would show against 1000 and "K0".
  Handle(Reply(R"([{"$code":0,"$time":1000,"$sk":"K0"},[]])"));
  // In the last shape A is complete and only B lacks its status. A must still not run, so the
  // whole reply has to be checked before the first result is dispatched.
  const std::string shapes[] = {
      "{}",
      "not json",
      "[]",
      Reply(R"([{"$code":0,"$time":2,"$sk":"K"}])"),                   // no results
      Reply(R"([3,[]])"),                                              // header not an object
      Reply(R"([{"$time":2,"$sk":"K"},[]])"),                          // no result code
      Reply(R"([{"$code":0,"$sk":"K"},[]])"),                          // no time
      Reply(R"([{"$code":0,"$time":2,"$sk":"K"},{}])"),                // results not a list
      Reply(R"([{"$code":0,"$time":2,"$sk":"K"},[7]])"),               // result not an object
      Reply(R"([{"$code":0,"$time":2,"$sk":"K"},[{"$status":200}]])"),  // no command
      Reply(R"([{"$code":"x","$time":2,"$sk":"K"},[]])"),              // code does not convert
      Reply(R"([{"$code":0,"$time":2,"$sk":"K"},[{"$cmd":"A","$status":200,"$data":{}},{"$cmd":"B"}]])"),
  };
  d.events.clear();
  for (const std::string& text : shapes) {
    // 503 differs from the codes and statuses inside the texts, so the code seen by the callback
    // can only be the HTTP status.
    Outcome o = Handle(text, 503);
    EXPECT_EQ(o.calls, 1) << text;
    EXPECT_EQ(o.code, 503) << text;
    EXPECT_EQ(o.text, "{}") << text;
  }
  EXPECT_TRUE(d.events.empty()) << "no handler, listener or error for a malformed reply";
  EXPECT_EQ(session->SessionKey(), "K0");
  EXPECT_EQ(d.ServerTime(), 1000);
}

TEST(ServerReplyCallbackTest, TargetsRunInTheOrderAdded) {
  std::string order;
  ServerReplyCallback callback;
  EXPECT_FALSE(callback);
  callback(1, "x");  // no target: nothing happens
  // Add appends a target, unlike Register above, which replaces the handler of the same command.
  callback.Add([&](int32_t, const std::string&) { order += "1"; });
  callback.Add([&](int32_t, const std::string&) { order += "2"; });
  callback(200, "[]");
  EXPECT_EQ(order, "12");
}

}  // namespace
}  // namespace jx
