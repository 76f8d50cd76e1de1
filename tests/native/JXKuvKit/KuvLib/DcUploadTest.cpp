/*
 * Drives the upload path from a tracked event to the collector's answer, first through the sender
 * alone and then through the agent and its worker. StartAgent points the agent at a URL, Track
 * queues a numbered event and wakes the worker, and the worker posts the queue to a local server
 * or to a collector that fails on purpose. The tests compare what the server received with what is
 * still queued: a delivered batch leaves the queue, a failed one stays. Since the worker runs on
 * its own, the tests wait for its state before they look at the queue.
 */
#include <cstdio>

#include "native/JXKuvKit/KuvLib/KuvCipher.h"
#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "native/JXKuvKit/KuvLib/KuvDcDataSender.h"
#include "tests/native/JXKuvKit/KuvLib/SdkFixture.h"
#include "tests/support/FaultyCollector.h"

namespace kuv::test {
namespace {

using tc::test::FaultyCollector;

// The pipeline against a real collector on 127.0.0.1: the agent started as the environment
// starts it, with the collector's address as the remote configuration gives it.
class DcUpload : public SdkTest {
 protected:
  DcUpload() : server(kSecret) {}

  // The agent is started before it gets its URL. The timeout is cut to 2 seconds so that a
  // collector that never answers ends the request well inside the waits of these tests.
  void StartAgent(const std::string& url) {
    KuvDcAgent::getInstance().dcStart("wicket_pebblequest_prod", "apple", 2);
    KuvDcAgent::getInstance().initWithUrl(url);
    KuvDcAgent::getInstance().uploadNetwork().timeout = 2;
  }
  // Polls every 2 ms and gives up after 10 seconds with false, so a stuck worker fails a test
  // instead of hanging it.
  static bool WaitUntilWorkerIs(bool waiting) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (KuvDcAgent::getInstance().isWorkerWaiting() != waiting) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  static bool WaitUntilWorkerWaits() { return WaitUntilWorkerIs(true); }
  // One numbered event once the worker waits, so that its signal is taken.
  void Track(int n) {
    // A failed ASSERT here returns from Track only; the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(WaitUntilWorkerWaits());
    KuvDcAgent::dcUserTrack_101S("c", "s", "{\"n\":" + std::to_string(n) + "}", std::nullopt);
  }
  // Keeps the order in which the server lists the events, so a comparison also checks the order of
  // delivery. Events without "n" are skipped.
  std::vector<long long> Numbers() const {
    std::vector<long long> out;
    for (const auto& e : server.Events())
      if (e.contains("n")) out.push_back(e["n"].get<long long>());
    return out;
  }

  tc::test::GameServiceServer server;
};

TEST_F(DcUpload, BodiesOfBothFormsAsTheCollectorReadsThem) {
  const std::string plain = KuvDcDataSender::plainBody("key 1", R"({"a":"b"})");
  EXPECT_EQ(plain, "_uniq_key=key 1&_batch_value=%5B%7B%22a%22%3A%22b%22%7D%5D")
      << "the key as it is, the bracketed batch URL-encoded";
  // The limit is exclusive: 300 characters still go plain, and 301 is the first length to be
  // compressed.
  EXPECT_FALSE(KuvDcDataSender::needDeflate(std::string(300, 'x')));
  EXPECT_TRUE(KuvDcDataSender::needDeflate(std::string(301, 'x')));
  EXPECT_EQ(KuvDcDataSender::deflateAndBase64(""), "");
  EXPECT_EQ(KuvDcDataSender::gzipDeflate(""), "");

  std::string batch;
  // Joins small objects with commas but adds no brackets; the sender puts those around the batch
  // itself.
  for (int i = 0; batch.size() < 50000; ++i) batch += (i ? "," : "") + std::string(R"({"n":")") + std::to_string(i) + "\"}";
  const auto body = KuvDcDataSender::compressedBody("wicket_pebblequest_prod", batch);
  ASSERT_TRUE(body);
  // Only URL-encoded Base64: "+", "/" and "=" appear as %2B, %2F and %3D.
  EXPECT_EQ(body->find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"),
            std::string::npos);
  EXPECT_NE(body->find("%3D"), std::string::npos);
  // An independent inflater reads the stream back to the whole form.
  if (std::system("python3 -c 'import zlib' >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  // The body goes through a file, so that its length and its characters never meet the shell's
  // command line.
  const auto file = sandbox.Root() / "body.txt";
  std::ofstream(file) << *body;
  const std::string command =
      "python3 -c 'import zlib,base64,urllib.parse,sys; "
      "sys.stdout.write(zlib.decompress(base64.b64decode(urllib.parse.unquote(open(sys.argv[1]).read()))).decode())' " +
      file.string();
  // The script undoes the layers from the outside in: URL encoding, Base64, then the deflate
  // stream. zlib.decompress with its defaults expects a zlib header, so a gzip header or a raw
  // deflate stream would fail here.
  FILE* p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buffer[65536];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  // A non-zero status means Python raised an error in one of the decoding steps.
  ASSERT_EQ(::pclose(p), 0);
  // Inside the stream the form is unencoded: brackets and quotes stand as they are, unlike in the
  // plain body, where only the batch value is encoded.
  EXPECT_EQ(out, "_uniq_key=wicket_pebblequest_prod&_batch_value=[" + batch + "]");
}

// Runs the sender directly on the test's thread, with no agent started, so the queue can be
// checked as soon as the call returns.
TEST_F(DcUpload, BatchesOf300And301CharactersTakeTheirForms) {
  KuvDcConfig::getInstance().setM_url(server.CollectorUrl());
  KuvDcConfig::getInstance().setM_uniqueKey(std::string("wicket_pebblequest_prod"));
  Network network;
  for (const std::size_t length : {300u, 301u}) {
    SCOPED_TRACE(length);
    const std::string prefix = R"({"_ac_type":"101","pad":")";
    // The padding fills the entry to the exact length. The prefix has 25 characters and the
    // closing quote and brace 2, so length 300 takes 273 letters.
    const std::string entry = prefix + std::string(length - prefix.size() - 2, 'p') + "\"}";
    ASSERT_EQ(entry.size(), length);
    KuvDcDataQueue::getInstance().push(entry);
    KuvDcDataSender::sendDataToServer(network);
    EXPECT_FALSE(KuvDcDataQueue::getInstance().hasData());
    const auto b = server.Batches().back();
    // The length is measured without the brackets: the 300-character entry makes a 302-character
    // batch value and is still sent plain.
    EXPECT_EQ(b.compressed, length == 301);
    EXPECT_EQ(b.uniqueKey, "wicket_pebblequest_prod");
    EXPECT_EQ(b.batchValue, "[" + entry + "]");
    const auto r = server.Requests().back();
    // The gz header goes with the compressed form and is absent from the plain one.
    EXPECT_EQ(r.headers.count("gz") ? r.headers.at("gz") : "", length == 301 ? "on" : "");
    EXPECT_EQ(r.headers.at("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.headers.at("Content-Length"), std::to_string(r.body.size()));
    if (length == 300) EXPECT_EQ(r.body.rfind("_uniq_key=wicket_pebblequest_prod&_batch_value=%5B%7B", 0), 0u);
    else EXPECT_EQ(r.body.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"), std::string::npos);
  }
  // A failed post leaves the batch queued and ends the pass.
  server.SetCollectorStatus(500);
  KuvDcDataQueue::getInstance().push("{}");
  KuvDcDataSender::sendDataToServer(network);
  EXPECT_EQ(KuvDcDataQueue::getInstance().count(), 1u);
}

TEST_F(DcUpload, AButtonsEventTravelsToTheCollectorAndLeavesTheQueue) {
  StartAgent(server.CollectorUrl());
  Track(1);
  ASSERT_TRUE(server.WaitForEvents(1, std::chrono::seconds(10)));
  const auto e = server.Events()[0];
  EXPECT_EQ(e["_ac_type"], "101");
  EXPECT_EQ(e["category"], "c");
  EXPECT_EQ(e["n"], 1);
  // The server records the event before the sender has handled the answer, so the queue may be
  // checked only after the worker is back to waiting.
  ASSERT_TRUE(WaitUntilWorkerWaits());
  EXPECT_FALSE(KuvDcDataQueue::getInstance().hasData());
  // The log tells the upload's size and outcome, never its body or the device id.
  EXPECT_GE(log.CountContaining("analytics batch of"), 1);
  EXPECT_GE(log.CountContaining("delivered"), 1);
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.find(KuvMetaInfo::getInstance().getUdid()), std::string::npos) << line;
    EXPECT_EQ(line.find("_batch_value"), std::string::npos) << line;
  }
  // The 5-second save writes the emptied queue.
  KuvDcAgent::getInstance().dcAsyncFile();
  // dcAsyncFile is called by hand, which spares the wait for the timer. The file must then parse
  // as a list without entries.
  EXPECT_EQ(KuvDcDataQueue::parseQueueFile(ReadAll(*os::DocumentsFolder() / "dcAsyncLog.plist"))->size(), 0u);
}

TEST_F(DcUpload, AnUnreachableHostSendsNothingUntilItBecomesReachable) {
  StartAgent("");  // no collector host: never reachable
  Track(1);
  // The worker wakes and polls for reachability; the next event's signal finds no waiting worker.
  ASSERT_TRUE(WaitUntilWorkerIs(false)) << "the signal woke the worker";
  // Calls the agent directly, because Track would wait for an idle worker, and this one is busy
  // polling.
  KuvDcAgent::dcUserTrack_101S("c", "s", "{\"n\":2}", std::nullopt);
  KuvDcAgent::getInstance().dcAsyncFile();
  // Both events are held in the queue, the second one too, although its signal woke nobody.
  EXPECT_EQ(KuvDcDataQueue::getInstance().count(), 2u);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_FALSE(KuvDcAgent::getInstance().isWorkerWaiting()) << "polling for reachability";
  // The worker was already polling: it uploads within about a second.
  KuvDcAgent::getInstance().initWithUrl(server.CollectorUrl());
  ASSERT_TRUE(server.WaitForEvents(2, std::chrono::seconds(10)));
  EXPECT_EQ(Numbers(), (std::vector<long long>{1, 2}));
}

// Each way a collector fails, then a healthy one: after the next signal every event arrives, in
// order, none twice beyond the batch in flight.
TEST_F(DcUpload, CollectorFaultsLoseNothing) {
  StartAgent(server.CollectorUrl());
  int n = 0;
  server.SetCollectorStatus(500);
  Track(++n);
  // The request is awaited first. Straight after Track the worker might not have woken yet, and
  // its old waiting state would pass for a finished pass.
  ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
  ASSERT_TRUE(WaitUntilWorkerWaits());
  EXPECT_EQ(KuvDcDataQueue::getInstance().count(), 1u) << "a 500 leaves the queue";
  server.SetCollectorStatus(200);

  for (const auto mode : {FaultyCollector::Mode::Reset, FaultyCollector::Mode::Garbage, FaultyCollector::Mode::Hang}) {
    FaultyCollector faulty(mode);
    // The running agent is redirected without a restart, so the queue built up so far is offered
    // to each faulty collector in turn.
    KuvDcAgent::getInstance().initWithUrl(faulty.Url());
    Track(++n);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (faulty.Connections() < 1 && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(faulty.Connections(), 1);
    ASSERT_TRUE(WaitUntilWorkerWaits()) << "the pass ended (the hang by the timeout)";
    // Nothing has been delivered yet, so the queue grows by one per fault: 2 after the reset, 3
    // after the garbage, 4 after the hang.
    EXPECT_EQ(KuvDcDataQueue::getInstance().count(), static_cast<std::size_t>(n));
  }
  KuvDcAgent::getInstance().initWithUrl(server.CollectorUrl());
  Track(++n);
  ASSERT_TRUE(server.WaitForEvents(static_cast<std::size_t>(n), std::chrono::seconds(10)));
  EXPECT_EQ(Numbers(), (std::vector<long long>{1, 2, 3, 4, 5}));
  // One failure for the 500 and one for each of the three faulty modes make at least 4.
  EXPECT_GE(log.CountContaining("not delivered"), 4);
}

TEST_F(DcUpload, AStopEndsARequestInFlight) {
  FaultyCollector faulty(FaultyCollector::Mode::Hang);
  StartAgent(faulty.Url());
  // Replaces the 2 seconds set by StartAgent. With 60, a stop that returns within 10 seconds
  // cannot owe it to the timeout.
  KuvDcAgent::getInstance().uploadNetwork().timeout = 60;
  Track(1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The stop must hit a request that is under way, so the test first waits for the connection.
  while (faulty.Connections() < 1 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto start = std::chrono::steady_clock::now();
  KuvDcAgent::getInstance().stopWorker();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "not the 60 s timeout";
  // The interrupted batch counts as unsent and stays queued.
  EXPECT_EQ(KuvDcDataQueue::getInstance().count(), 1u);
}

}  // namespace
}  // namespace kuv::test
