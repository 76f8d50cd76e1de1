#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace tc::test {

// A collector on 127.0.0.1 that fails in ways an HTTP server library will not: every connection
// is read and then reset (RST), answered with bytes that are not HTTP, or left without an answer
// until the client gives up or the collector stops.
class FaultyCollector {
 public:
  enum class Mode { Reset, Garbage, Hang };

  explicit FaultyCollector(Mode mode);
  ~FaultyCollector();
  FaultyCollector(const FaultyCollector&) = delete;
  FaultyCollector& operator=(const FaultyCollector&) = delete;

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/restapi.php"; }
  int Connections() const { return connections_; }

 private:
  void Serve();

  Mode mode_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

}  // namespace tc::test
