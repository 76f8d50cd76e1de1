/*
 * Follows session data from ServerSession through ServerRequest and ServerRequestQueue to a test
 * server. ToDictionary lays the session out as a map in a fixed order, and Create encodes that map
 * with one command into a request body. Post also advances the session's sequence, then holds the
 * request until the queue's threshold is reached. The tests read bodies back either straight from
 * a request or from what the server received. Replies arrive through the main queue, so a test has
 * to pump it while waiting.
 */
#include <gtest/gtest.h>

#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "Assets/JXGameCore/ServerEnvelope.h"
#include "Assets/JXGameCore/ServerProtocol.h"
#include "Assets/JXGameCore/ServerRequestQueue.h"
#include "Assets/JXGameCore/ServerSession.h"
#include "platform/os/MainQueue.h"
#include "tests/support/ServerChannelServer.h"

namespace jx {
namespace {

using tc::test::ServerChannelServer;

const ServerProtocol::Keys& K() { return ServerProtocol::Get().keys; }

// The session map and the command map of a request as the server reads them.
struct Opened {
  std::shared_ptr<AmfObject> session;
  std::shared_ptr<AmfObject> command;
};

// Unpacks an envelope of two dense elements: the session object, then a list with exactly one
// command. The checks are EXPECTs because the ASSERT macros cannot be used in a function that
// returns a value.
Opened Open(const ServerRequest& request) {
  bool digest = false;
  Value envelope = ServerChannelServer::OpenRequest(request.KitRequest().RawData(), digest);
  EXPECT_TRUE(digest);
  const auto& a = envelope.AsAmf3Array();
  EXPECT_EQ(a->DenseCount(), 2u);
  EXPECT_EQ(a->AssociativeValues().Count(), 0u);
  auto commands = a->GetDenseArray(1);
  EXPECT_EQ(commands->DenseCount(), 1u);
  return {a->GetDenseObject(0), commands->GetDenseObject(0)};
}

// Keeps the member order, so callers compare the order as well as the names.
std::vector<std::string> Names(const AmfObject& o) {
  std::vector<std::string> names;
  for (const auto& [name, v] : o.Members()) names.push_back(name);
  return names;
}

TEST(ServerSessionTest, SessionMapFollowsThePositions) {
  ServerSession s;
  s.SetParamText4("four");
  s.SetParamLowerText("MiXeD Case");
  Value map = s.ToDictionary();
  // m refers into map, so map has to stay alive for as long as m is read.
  const ValueMap& m = map.Entries();
  std::vector<std::string> names;
  for (const auto& [name, v] : m) names.push_back(name);
  // The order is fixed by the session, not by the setter calls above. No session key is set yet,
  // so it has no entry here at all.
  EXPECT_EQ(names, (std::vector<std::string>{K().sequence, K().paramText4, K().paramText5, K().paramLowerText,
                                             K().paramText3, K().paramText2, K().paramText1, K().paramNumber,
                                             K().paramFlag, K().extraParams}));
  EXPECT_EQ(m.Get(K().sequence), Value(0));
  EXPECT_EQ(m.Get(K().paramLowerText), Value("mixed case"));
  EXPECT_EQ(m.Get(K().paramText3), Value("1"));
  EXPECT_EQ(m.Get(K().paramText1), Value(ServerProtocol::Get().paramText1Default));
  EXPECT_EQ(m.Get(K().paramNumber), Value(1));
  EXPECT_EQ(m.Get(K().paramFlag), Value(true));

  // The extra parameters are the session's own map, not a copy.
  s.SetParam("lang", Value("en"));
  EXPECT_EQ(m.Get(K().extraParams).Entries().Get("lang"), Value("en"));
  s.ClearParams();
  EXPECT_EQ(m.Get(K().extraParams).Entries().Count(), 0u);

  s.SetSessionKey("K");
  Value keyed = s.ToDictionary();
  // The key goes in between paramNumber at index 7 and paramFlag, which moves from 8 to 9. That
  // makes 11 entries instead of 10.
  EXPECT_EQ(keyed.Entries().At(8), (ValueMap::Entry{K().sessionKey, Value("K")}));
  EXPECT_EQ(keyed.Entries().Count(), 11u);
}

TEST(ServerSessionTest, SequenceRunsOnlyWhileThereIsASessionKey) {
  ServerSession s;
  ServerRequestQueue queue(100);  // holds everything: nothing is sent
  std::vector<int> sequences;
  // Reads the sequence after each post, so the list shows what that post did to it.
  auto post = [&] {
    queue.Post("http://127.0.0.1:9/", s, "ping", Value(), {}, nullptr);
    sequences.push_back(s.Sequence());
  };
  post();
  post();
  post();
  s.SetSessionKey("K");
  post();
  post();
  post();
  s.SetSessionKey("");
  post();
  // Without a key the sequence stays at 0. With one, each post raises it first, so the first keyed
  // request has 1. Clearing the key puts it back to 0 on the next post.
  EXPECT_EQ(sequences, (std::vector<int>{0, 0, 0, 1, 2, 3, 0}));
  EXPECT_EQ(queue.PendingCount(), 7u);
}

TEST(ServerSessionTest, EnvelopeHoldsTheSessionAndOneCommand) {
  ServerSession s;
  Value params = Value::MakeMap();
  params.Entries().Set("level", Value(3));
  // The body is encoded here, so the change of level to 4 below cannot reach it and the opened
  // request still says 3.
  auto with = ServerRequest::Create("http://127.0.0.1:9/", s.ToDictionary(), "save", params, {}, nullptr);
  auto without = ServerRequest::Create("http://127.0.0.1:9/", s.ToDictionary(), "ping", Value(), {}, nullptr);
  // Later changes do not reach a request already built.
  params.Entries().Set("level", Value(4));

  Opened a = Open(*with);
  EXPECT_EQ(a.session->ClassName(), "");
  EXPECT_EQ(a.session->Members().Count(), 10u);
  EXPECT_EQ(a.session->Get(K().sequence), Value(0u)) << "an AMF3 integer";
  EXPECT_EQ(a.session->Get(K().paramFlag), Value(true));
  EXPECT_EQ(Names(*a.command), (std::vector<std::string>{K().command, K().params}));
  EXPECT_EQ(a.command->GetString(K().command), "save");
  EXPECT_EQ(a.command->GetObject(K().params)->GetInt("level"), 3);

  Opened b = Open(*without);
  // Without params the entry is left out of the command, not sent as null.
  EXPECT_EQ(Names(*b.command), (std::vector<std::string>{K().command}));
  EXPECT_EQ(with->KitRequest().Headers(),
            (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/octet-stream"}}));
}

TEST(ServerSessionTest, ThresholdHoldsRequestsThenSendsThemAll) {
  ServerChannelServer server;
  ServerSession s;
  // Needed for the sequence check further down: without a key all three requests would carry 0.
  s.SetSessionKey("K");
  ServerRequestQueue queue(3);
  int replies = 0;
  auto count = [&](int32_t code, const std::string&) {
    EXPECT_EQ(code, 200);
    ++replies;
  };
  queue.Post(server.Url(), s, "a", Value(), count, nullptr);
  queue.Post(server.Url(), s, "b", Value(), count, nullptr);
  EXPECT_EQ(queue.PendingCount(), 2u);
  // Gives a request sent too early the time to arrive. Without this wait, an empty server would
  // prove little.
  os::MainQueue::Main().PumpFor(std::chrono::milliseconds(50));
  EXPECT_EQ(server.Requests().size(), 0u);

  // The third post reaches the threshold of 3 and releases the two held requests along with its
  // own, so nothing is pending as soon as Post returns.
  queue.Post(server.Url(), s, "c", Value(), count, nullptr);
  EXPECT_EQ(queue.PendingCount(), 0u);
  ASSERT_TRUE(os::MainQueue::Main().PumpUntil([&] { return replies == 3; }, std::chrono::seconds(30)));
  // Keyed by command, so the check does not depend on the order in which the requests arrive. The
  // numbers were given out at posting: a 1, b 2, c 3.
  std::map<std::string, int> sequenceOf;
  for (const auto& r : server.Requests()) {
    const auto& a = r.envelope.AsAmf3Array();
    sequenceOf[a->GetDenseArray(1)->GetDenseObject(0)->GetString(K().command)] =
        a->GetDenseObject(0)->GetInt(K().sequence);
  }
  EXPECT_EQ(sequenceOf, (std::map<std::string, int>{{"a", 1}, {"b", 2}, {"c", 3}}));

  // A threshold of 1 is reached by every post, so this queue never holds a request back.
  ServerRequestQueue eager(1);
  eager.Post(server.Url(), s, "d", Value(), count, nullptr);
  EXPECT_EQ(eager.PendingCount(), 0u);
  ASSERT_TRUE(os::MainQueue::Main().PumpUntil([&] { return replies == 4; }, std::chrono::seconds(30)));
}

}  // namespace
}  // namespace jx
