#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/os/MainQueue.h"

namespace http {

class HTTPRequest;

// Runs the kit's transfers on libcurl's multi interface, without threads of its own: while any
// transfer is under way a main-queue timer advances them, so every completion handler runs on
// the thread that pumps the main queue (the engine's frame loop, or a test by hand). Main thread
// only; libcurl is set up once, when the manager is first used.
class HTTPManager {
 public:
  static HTTPManager& Instance();

  // Extra certificate authorities (a PEM file) that HTTPS servers may be signed by, in place of
  // the system's; empty restores the system's.
  void SetCaFile(std::filesystem::path caFile) { caFile_ = std::move(caFile); }
  void SetConnectTimeout(double seconds) { connectTimeout_ = seconds; }
  void SetTimeout(double seconds) { timeout_ = seconds; }
  // A reply body beyond this many bytes ends its transfer without a response.
  void SetMaxResponseSize(std::size_t bytes) { maxResponseSize_ = bytes; }
  static constexpr std::size_t kDefaultMaxResponseSize = 16u << 20;

  // Advances the transfers and finishes those that are done. The main-queue timer calls it; a
  // caller may too.
  void OnUpdate();
  std::size_t ActiveCount() const { return transfers_.size(); }

  HTTPManager(const HTTPManager&) = delete;
  HTTPManager& operator=(const HTTPManager&) = delete;

  struct Transfer;  // one transfer under way (libcurl's write callback fills it)

 private:
  friend class HTTPRequest;

  HTTPManager();
  ~HTTPManager();
  void Start(std::shared_ptr<HTTPRequest> request);
  void Finish(void* easy, int result);
  void KeepTicking();

  void* multi_ = nullptr;
  std::map<void*, std::unique_ptr<Transfer>> transfers_;
  os::MainQueue::TimerId timer_ = 0;
  std::filesystem::path caFile_;
  double connectTimeout_ = 15;
  double timeout_ = 60;
  std::size_t maxResponseSize_ = kDefaultMaxResponseSize;
};

}  // namespace http
