/*
 * Runs Network against HTTP servers inside the test process, so that status codes, redirects,
 * silence and oversized replies can be produced at will. Synchronous sends are judged by their
 * return value, asynchronous ones by the events a Recorder collects while the test pumps the main
 * queue. That queue belongs to the whole process, so the tests that pump it clear it first. A
 * Recorder is declared before its Network and so outlives it, since the Network is handed a bare
 * pointer.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "native/JXKuvKit/KuvLib/JsonOperation.h"
#include "native/JXKuvKit/KuvLib/Network.h"
#include "platform/os/MainQueue.h"
#include "tests/support/GameServiceServer.h"
#include "tests/support/LogCapture.h"

namespace kuv {
namespace {

using tc::test::GameServiceServer;

// Records a request's events in the order they reach the delegate.
class Recorder : public NetworkDelegate {
 public:
  void callback(const std::string& data) override {
    events.push_back("data");
    body += data;
  }
  void statusChange(const HttpResponse& r) override { events.push_back("status " + std::to_string(r.statusCode)); }
  void onError(const NetworkError* e) override {
    events.push_back(e ? "error" : "error nil");
    if (e) error = e->message;
  }
  void didFinishLoading() override { events.push_back("finish"); }
  // A nil error does not count as an end: an HTTP failure such as 404 gives "error nil" and then
  // still delivers its body and "finish".
  bool ended() const {
    return !events.empty() && (events.back() == "finish" || events.back() == "error");
  }
  std::vector<std::string> events;
  std::string body, error;
};

// Waits by running the main queue rather than sleeping, for at most 5 seconds, and stops once the
// last recorded event is an end.
bool PumpUntilEnded(const Recorder& r) {
  return os::MainQueue::Main().PumpUntil([&] { return r.ended(); }, std::chrono::milliseconds(5000));
}

// A loopback server with the plain endpoints these tests need.
struct Loopback {
  Loopback()
      : server("unused", [this](httplib::Server& http) {
          http.Get(R"(/status/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads the counter, hence the
            // atomic.
            ++hits;
            res.status = std::stoi(req.matches[1]);
            // HTTP allows no body with 204 and 304. Other codes get a text that names them, so
            // /status/404 answers "body of 404".
            if (res.status != 204 && res.status != 304) res.set_content("body of " + std::string(req.matches[1]), "text/plain");
          });
          http.Post(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
          });
          http.Get("/to-final", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/status/200"); });
          http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
          http.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1/x");
          });
          // A reply that never ends.
          http.Post("/endless", [](const httplib::Request&, httplib::Response& res) {
            // The provider never calls done(), so the reply goes on until a write fails because
            // the client has gone. Sixteen pieces of 65536 bytes make exactly 1048576, so the
            // seventeenth passes the limit that the capped send reports.
            res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink& sink) {
              static const std::string piece(64 * 1024, 'x');
              return sink.write(piece.data(), piece.size());
            });
          });
          http.Post("/secret-reply", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("reply-content-not-for-the-log", "text/plain");
          });
        }) {}
  std::string Url(const std::string& path) const { return "http://" + server.HostAndPort() + path; }
  // Declared before the server because the handlers use it: members are built in this order and
  // destroyed in reverse, so the counter outlives the server.
  std::atomic<int> hits{0};  // GET /status/...
  GameServiceServer server;
};

TEST(Network, EscapingAndParameterTexts) {
  EXPECT_EQ(Network::urlencode("AZaz09-_.~"), "AZaz09-_.~");
  // Escaping works on UTF-8 bytes, so this one letter becomes two escapes.
  EXPECT_EQ(Network::urlencode("é"), "%C3%A9");
  EXPECT_EQ(Network::urlencode("/"), "%2F");
  // The space at the end becomes %20, not the plus sign of form encoding.
  EXPECT_EQ(Network::urlencode("!*'();:@&=+$,/?%#[] "), "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
  EXPECT_EQ(Network::getStringParams({{"a", "x y&z"}}), "a=x%20y%26z");
  EXPECT_EQ(Network::getStringParams(Dictionary::object()), "");
  // Numbers are written as text. The order of the pairs is left open, so both orders pass.
  const std::string two = Network::getStringParams({{"b", 2}, {"a", "1"}});
  EXPECT_TRUE(two == "a=1&b=2" || two == "b=2&a=1") << two;
}

TEST(Network, RequestsAreBuiltWithTheirHeadersAndTimeout) {
  tc::test::LogCapture log;
  Network n;
  const auto get = n._makeRequest("http://h/p", "", "GET");
  // The question mark is added even when there are no parameters.
  EXPECT_EQ(get.url, "http://h/p?");
  EXPECT_TRUE(get.body.empty());
  EXPECT_EQ(get.timeoutSeconds, 60);
  EXPECT_EQ(n._makeRequest("http://h/p", "a=1", "DELETE").url, "http://h/p?a=1");
  const auto post = n._makeRequest("http://h/p", "é", "POST");
  EXPECT_EQ(post.url, "http://h/p");
  // Content-Length counts bytes, not letters: this one letter takes two bytes in UTF-8.
  EXPECT_EQ(post.headers, (std::vector<std::string>{"Content-Length: 2",
                                                    "Content-Type: application/x-www-form-urlencoded"}));
  EXPECT_EQ(post.body, "é");
  EXPECT_EQ(n._makeRequestGz("http://h/p", "abc").headers.back(), "gz: on");
  EXPECT_EQ(log.Count("baseurl http://h/p?"), 1);
}

TEST(Network, SynchronousSendsAcceptOnly2xxAndFollowHttpRedirects) {
  Loopback loop;
  Network n;
  EXPECT_TRUE(n.sendRequestSyncUgzPost(loop.Url("/status/204"), "a=1"));
  EXPECT_FALSE(n.sendRequestSyncUgzPost(loop.Url("/status/304"), "a=1"));
  // 299 is the top of the accepted range; 304 and 500 lie outside it although the server did
  // answer.
  EXPECT_TRUE(n.sendRequestSyncGzPost(loop.Url("/status/299"), "a=1"));
  EXPECT_FALSE(n.sendRequestSyncGzPost(loop.Url("/status/500"), "a=1"));
  EXPECT_EQ(n.sendRequestSyncGet(loop.Url("/to-final"), ""), "body of 200");
  // Only http and https, on redirects too.
  EXPECT_FALSE(n.sendRequestSyncGet(loop.Url("/to-file"), ""));
  EXPECT_FALSE(n.sendRequestSyncGet("file:///etc/passwd", ""));
  // Nothing listens on this port, so the connection itself fails and no status is involved.
  EXPECT_FALSE(n.sendRequestSyncGet("http://127.0.0.1:" + std::to_string(GameServiceServer::ClosedPort()), ""));
}

TEST(Network, AsynchronousErrorStatusGivesStatusThenNilErrorThenTheBody) {
  Loopback loop;
  os::MainQueue::Main().Clear();
  Recorder r;
  Network n;
  ASSERT_TRUE(n.sendRequestStringGet(loop.Url("/status/404"), "", &r));
  ASSERT_TRUE(PumpUntilEnded(r));
  EXPECT_EQ(r.events, (std::vector<std::string>{"status 404", "error nil", "data", "finish"}));
  EXPECT_EQ(r.body, "body of 404");
}

TEST(Network, ADelegatedNetworkServesOneAsynchronousRequest) {
  Loopback loop;
  os::MainQueue::Main().Clear();
  Recorder first, second;
  Network n;
  EXPECT_TRUE(n.sendRequestGet(loop.Url("/status/200"), Dictionary::object(), &first));
  // The first request has taken the one place this Network has. The refusal shows in the return
  // value alone: the second Recorder stays empty, and the hit counter at 1 proves that nothing
  // more was sent.
  EXPECT_FALSE(n.sendRequestGet(loop.Url("/status/200"), Dictionary::object(), &second));
  ASSERT_TRUE(PumpUntilEnded(first));
  EXPECT_EQ(first.events, (std::vector<std::string>{"status 200", "data", "finish"}));
  EXPECT_TRUE(second.events.empty());
  EXPECT_EQ(loop.hits, 1);
}

TEST(Network, AsynchronousFailuresReachTheDelegate) {
  Loopback loop;
  os::MainQueue::Main().Clear();
  Recorder closed, ftp;
  // Two objects, since a Network with a delegate takes just one asynchronous request.
  Network a, b;
  ASSERT_TRUE(a.sendRequestStringGet("http://127.0.0.1:" + std::to_string(GameServiceServer::ClosedPort()), "", &closed));
  ASSERT_TRUE(b.sendRequestStringGet(loop.Url("/to-ftp"), "", &ftp));
  ASSERT_TRUE(PumpUntilEnded(closed));
  ASSERT_TRUE(PumpUntilEnded(ftp));
  // No HTTP answer came, so no status event precedes the error.
  EXPECT_EQ(closed.events, std::vector<std::string>{"error"});
  EXPECT_FALSE(closed.error.empty());
  // A refused redirect is one failure, not a status failure and then a transport one.
  EXPECT_EQ(ftp.events, std::vector<std::string>{"error"});
}

TEST(Network, ASynchronousReplyIsCappedAndLoggedBySizeOnly) {
  Loopback loop;
  tc::test::LogCapture log;
  Network n;
  EXPECT_FALSE(n.sendRequestSyncPost(loop.Url("/endless"), "a=1"));
  EXPECT_EQ(log.CountContaining("dropped: reply larger than 1048576 bytes"), 1);
  EXPECT_EQ(n.sendRequestSyncPost(loop.Url("/secret-reply"), "body-not-for-the-log"),
            "reply-content-not-for-the-log");
  EXPECT_TRUE(n.sendRequestSyncUgzPost(loop.Url("/secret-reply"), "body-not-for-the-log"));
  EXPECT_TRUE(n.sendRequestSyncGzPost(loop.Url("/secret-reply"), "body-not-for-the-log"));
  // Three sends received the 29-character reply; the log gives its size in place of its text.
  EXPECT_EQ(log.Count("responseData=29 bytes"), 3);
  // The request body and the reply share this ending, so one search covers both.
  EXPECT_FALSE(log.Contains("not-for-the-log"));
}

TEST(Network, ACancelledSynchronousSendEndsAtOnce) {
  GameServiceServer server("k");
  server.SetFault(GameServiceServer::Fault::Hang);
  Network n;
  std::atomic<bool> stop{false};
  // The send asks this while it waits. The flag is atomic because the stopper thread sets it.
  n.cancelled = [&] { return stop.load(); };
  std::thread stopper([&] {
    // Holds the cancel back until the request has reached the server, so that it meets a running
    // transfer and not one yet to start.
    server.WaitForRequests(1, std::chrono::seconds(10));
    stop = true;
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(n.sendRequestSyncGet("http://" + server.HostAndPort() + "/rest_v3/app_1/config", "random=1"));
  // Destroying a thread that was not joined would terminate the process. The check above is an
  // EXPECT, which does not leave the test when it fails, so this line is still reached.
  stopper.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8)) << "not the 60 s timeout";
}

// Leaving the process while a transfer runs: the exit stops it and waits for it (a bounded
// time) before the TLS library is cleaned up under it.
TEST(NetworkDeathTest, LeavingWithARequestInFlightExitsCleanly) {
  // This style starts the test program afresh for the child instead of continuing from a fork,
  // which matters where threads are in use.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // std::exit does not destroy local objects, so the Network is still alive with its request
  // unanswered when the exit handlers run. Code 3 tells a completed exit from a crash.
  EXPECT_EXIT(
      {
        GameServiceServer server("k");
        server.SetFault(GameServiceServer::Fault::Hang);
        Network n;
        n.sendRequestStringGet("http://" + server.HostAndPort() + "/rest_v3/app_1/config", "random=1",
                               nullptr);
        server.WaitForRequests(1, std::chrono::seconds(10));
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
}

TEST(Network, TimeoutEndsARequestThatGetsNoAnswer) {
  GameServiceServer server("k");
  server.SetFault(GameServiceServer::Fault::Hang);
  os::MainQueue::Main().Clear();
  Recorder r;
  Network n;
  // One second instead of the default 60, so the silent server trips it quickly; the 4-second
  // limit below leaves room for a slow machine.
  n.timeout = 1;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(n.sendRequestStringGet("http://" + server.HostAndPort() + "/rest_v3/app_1/config", "random=1", &r));
  ASSERT_TRUE(PumpUntilEnded(r));
  EXPECT_EQ(r.events, std::vector<std::string>{"error"});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  n.timeout = 1;
  EXPECT_FALSE(n.sendRequestSyncGet("http://" + server.HostAndPort() + "/rest_v3/app_1/config", "random=1"));
}

TEST(Network, PiecesOfABodyArriveOneByOne) {
  GameServiceServer server("k");
  server.SetPieces(4);
  os::MainQueue::Main().Clear();
  Recorder r;
  Network n;
  ASSERT_TRUE(n.sendRequestStringGet("http://" + server.HostAndPort() + "/rest_v3/app_1/config", "random=5", &r));
  ASSERT_TRUE(PumpUntilEnded(r));
  // The transport may join neighbouring pieces, so two arrivals are enough and four are not
  // demanded.
  EXPECT_GE(std::count(r.events.begin(), r.events.end(), "data"), 2);
  EXPECT_EQ(r.events.back(), "finish");
  // Padded Base64 comes in groups of four characters, so a remainder would mean lost or doubled
  // bytes.
  EXPECT_EQ(r.body.size() % 4, 0u) << "the pieces join to whole Base64";
}

}  // namespace
}  // namespace kuv
