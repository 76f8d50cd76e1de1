/*
 * Sends requests through the queue to a local test server over real HTTP and checks both ends. The
 * queue builds an envelope from the session's state, and the decoded reply passes through an
 * optional dispatcher to a completion callback that gets a status code and JSON text. That
 * callback runs when the main queue is pumped, directly or by an engine step, so a test has to
 * keep pumping until it arrives. The session links one request to the next through its key and
 * sequence number.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/ServerProtocol.h"
#include "Assets/JXGameCore/ServerReplyDispatcher.h"
#include "Assets/JXGameCore/ServerRequestQueue.h"
#include "Assets/JXGameCore/ServerSession.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/http/HTTPManager.h"
#include "platform/os/MainQueue.h"
#include "tests/support/GameServiceServer.h"
#include "tests/support/ServerChannelServer.h"

namespace jx {
namespace {

using tc::test::ServerChannelServer;

// Field names are taken from the protocol in use, so the tests build and read envelopes without
// spelling the names out.
const ServerProtocol::Keys& K() { return ServerProtocol::Get().keys; }

// The code starts at -1 because 0 is a real outcome here: it is what a request without a response
// reports.
struct Outcome {
  int32_t code = -1;
  std::string text;
  bool done = false;
};

// Posts one request and pumps the main queue, as the frame loop does, until its reply is handled.
Outcome PostAndWait(const std::string& url, ServerSession& session, const Value& params = Value(),
                    std::shared_ptr<ServerReplyDispatcher> dispatcher = nullptr) {
  // Shared with the callback, so the outcome outlives this function if the callback still holds
  // it.
  auto o = std::make_shared<Outcome>();
  ServerRequestQueue queue(1);
  queue.Post(url, session, "hello", params,
             [o](int32_t code, const std::string& text) {
               o->code = code;
               o->text = text;
               o->done = true;
             },
             std::move(dispatcher));
  // Sixty seconds is a limit, not a wait: pumping ends as soon as the callback sets done.
  EXPECT_TRUE(os::MainQueue::Main().PumpUntil([o] { return o->done; }, std::chrono::seconds(60)));
  return *o;
}

// Both error hooks feed one counter, so errors == 0 shows that neither of them ran.
class CountingDispatcher : public ServerReplyDispatcher {
 public:
  int errors = 0;

 protected:
  void OnServerError(int32_t) override { ++errors; }
  void OnCommandError(const std::string&, int32_t) override { ++errors; }
};

TEST(ServerChannelHttpTest, RoundTripThroughARealServer) {
  ServerChannelServer server;
  server.SetResponder([](const ServerChannelServer::Request& r) {
    Value reply = ServerChannelServer::DefaultReply(r.envelope);
    // Item 0 of a reply is its header and item 1 the list of command replies. The key placed in
    // the header is expected to end up in the session.
    reply.Items()[0].Entries().Set(K().sessionKey, Value("S3CR3T-KEY"));
    // The command is read out of the request as the server decoded it, so the echo also proves
    // that the request arrived readable.
    const std::string cmd = r.envelope.AsAmf3Array()->GetDenseArray(1)->GetDenseObject(0)->GetString(K().command);
    Value data = Value::MakeMap();
    data.Entries().Set("echo", Value(cmd));
    data.Entries().Set("n", Value(7));
    reply.Items()[1].Items()[0].Entries().Set(K().data, data);
    return ServerChannelServer::Reply{200, ServerChannelServer::FrameReply(reply)};
  });
  engine::Debug::ClearCaptured();
  auto session = std::make_shared<ServerSession>();
  auto dispatcher = std::make_shared<CountingDispatcher>();
  // The dispatcher and the queue work on the same session, so a key that arrives with one reply is
  // sent with the next request.
  dispatcher->SetSession(session);
  std::string handled;
  dispatcher->Register("hello", [&](const Value& data) { handled = data.Entries().Get("echo").AsText(); });

  Value params = Value::MakeMap();
  params.Entries().Set("level", Value(12));
  Outcome o = PostAndWait(server.Url(), *session, params, dispatcher);
  // The text holds only the list of command replies; the header, and the key in it, are left out.
  EXPECT_EQ(o.code, 200);
  EXPECT_EQ(o.text, "[{\"" + K().command + "\":\"hello\",\"" + K().status + "\":200,\"" + K().data +
                        "\":{\"echo\":\"hello\",\"n\":7}}]");
  EXPECT_EQ(handled, "hello");
  EXPECT_EQ(dispatcher->ServerTime(), 1000);
  EXPECT_EQ(session->SessionKey(), "S3CR3T-KEY");

  // The next request carries the key and the first sequence number.
  o = PostAndWait(server.Url(), *session, Value(), dispatcher);
  EXPECT_EQ(o.code, 200);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& r : requests) {
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_TRUE(r.digestMatches);
    EXPECT_EQ(r.path, "/gateway");
    auto type = r.headers.find("Content-Type");
    ASSERT_NE(type, r.headers.end());
    EXPECT_EQ(type->second, "application/octet-stream");
    EXPECT_EQ(r.headers.count("Accept") + r.headers.count("Expect"), 0u);
  }
  const auto first = requests[0].envelope.AsAmf3Array()->GetDenseObject(0);
  const auto second = requests[1].envelope.AsAmf3Array()->GetDenseObject(0);
  // The request made before a key is known has sequence 0 and no key member at all. The one after
  // the key arrived has sequence 1.
  EXPECT_EQ(first->GetInt(K().sequence), 0);
  EXPECT_FALSE(first->Members().Contains(K().sessionKey));
  EXPECT_EQ(requests[0].envelope.AsAmf3Array()->GetDenseArray(1)->GetDenseObject(0)->GetObject(K().params)->GetInt("level"), 12);
  EXPECT_EQ(second->GetInt(K().sequence), 1);
  EXPECT_EQ(second->GetString(K().sessionKey), "S3CR3T-KEY");

  // Neither the session key nor the protocol's salt may show up in a log line, so a message that
  // prints headers or envelopes would fail here.
  for (const auto& line : engine::Debug::Captured()) {
    EXPECT_EQ(line.text.find("S3CR3T-KEY"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find(ServerProtocol::Get().salt), std::string::npos) << line.text;
  }
}

TEST(ServerChannelHttpTest, RepliesArriveInTheFrameLoopOnItsThread) {
  ServerChannelServer server;
  engine::Engine engine;
  ServerSession session;
  ServerRequestQueue queue(1);
  int code = -1;
  std::thread::id where;
  queue.Post(server.Url(), session, "hello", Value(),
             [&](int32_t c, const std::string&) {
               code = c;
               where = std::this_thread::get_id();
             },
             nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The code stays below 0 until the callback runs. The deadline keeps a lost reply from hanging
  // the test, which then fails at the check after the loop.
  while (code < 0 && std::chrono::steady_clock::now() < deadline) {
    engine.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a frame's pace, not a wait for the reply
  }
  EXPECT_EQ(code, 200);
  // The callback ran inside Step on this thread, not on a network thread, so game code can handle
  // replies without locking.
  EXPECT_EQ(where, std::this_thread::get_id());
}

TEST(ServerChannelHttpTest, WhatEachHttpOutcomeReports) {
  ServerChannelServer server;
  const std::vector<uint8_t> wholeReply = ServerChannelServer::FrameReply(
      Value::MakeArray({Value::MakeMap(), Value("text")}), /*zeroDigest=*/true);
  std::vector<uint8_t> damaged = wholeReply;
  // Dropping the last four bytes leaves the frame shorter than it was built to be.
  damaged.resize(damaged.size() - 4);
  // Only a 200 with a readable frame yields text; the others give "{}", even the 404 that carries
  // a whole frame. Known statuses are passed on as they are, while 599 becomes 0, the same code as
  // for no response.
  struct Case {
    const char* name;
    ServerChannelServer::Reply reply;
    int32_t code;
    std::string text;
  } cases[] = {
      {"good reply, no dispatcher", {200, wholeReply}, 200, R"([{},"text"])"},
      {"200 that is no frame", {200, {'o', 'k'}}, 200, "{}"},
      {"200 whose frame is damaged", {200, damaged}, 200, "{}"},
      {"404", {404, wholeReply}, 404, "{}"},
      {"500", {500, {}}, 500, "{}"},
      {"unknown status", {599, wholeReply}, 0, "{}"},
  };
  for (const auto& c : cases) {
    server.SetResponder([&](const ServerChannelServer::Request&) { return c.reply; });
    ServerSession session;
    Outcome o = PostAndWait(server.Url(), session);
    EXPECT_EQ(o.code, c.code) << c.name;
    EXPECT_EQ(o.text, c.text) << c.name;
  }
}

TEST(ServerChannelHttpTest, NoResponseCompletesWithZeroAndAnEmptyObject) {
  auto session = std::make_shared<ServerSession>();
  session->SetSessionKey("K");
  auto dispatcher = std::make_shared<CountingDispatcher>();
  dispatcher->SetSession(session);
  engine::Debug::ClearCaptured();
  // Nothing listens on this port, so the connection fails and no HTTP status ever exists.
  const std::string url = "http://127.0.0.1:" + std::to_string(tc::test::GameServiceServer::ClosedPort()) + "/gateway";
  Outcome o = PostAndWait(url, *session);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.text, "{}");
  o = PostAndWait(url, *session, Value(), dispatcher);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.text, "{}");
  // A failed connection is no server error: the session keeps its key and the dispatcher's error
  // hooks stay silent, so a later request can go on with the same session.
  EXPECT_EQ(session->SessionKey(), "K");
  EXPECT_EQ(dispatcher->errors, 0);
  EXPECT_TRUE(engine::Debug::Contains("got no response"));
}

TEST(ServerChannelHttpTest, HttpsNeedsTheServersAuthority) {
  ServerChannelServer server(ServerChannelServer::Transport::Https);
  ServerSession session;
  auto& kit = http::HTTPManager::Instance();
  kit.SetCaFile({});
  Outcome o = PostAndWait(server.Url(), session);
  EXPECT_EQ(o.code, 0) << "a self-signed certificate is refused";
  EXPECT_EQ(o.text, "{}");
  // The certificate is rejected during the TLS handshake, before a request is sent, so the server
  // has recorded none. The count of 1 at the end therefore belongs to the second attempt.
  EXPECT_TRUE(server.Requests().empty());

  // The process id and a random number keep test runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tapclimb-ca-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ca.pem") << server.CertificatePem();
  // A self-signed certificate is its own issuer, so naming it as the authority is enough for the
  // same server to be accepted.
  kit.SetCaFile(dir / "ca.pem");
  o = PostAndWait(server.Url(), session);
  // The manager is shared by the whole process, so the setting is undone before its file is
  // deleted.
  kit.SetCaFile({});
  std::filesystem::remove_all(dir);
  EXPECT_EQ(o.code, 200);
  EXPECT_EQ(server.Requests().size(), 1u);
}

}  // namespace
}  // namespace jx
