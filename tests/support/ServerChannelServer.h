#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace httplib {
class Server;
}

namespace tc::test {

// A server of the request channel on 127.0.0.1 (an ephemeral port), over HTTP or over HTTPS with
// a self-signed certificate made when it starts (its key never leaves memory). Every POST is
// recorded with its frame opened: the digest checked against the salt, the body unscrambled,
// inflated with zlib and read as AMF3. The answer comes from a responder; the default one
// answers a framed reply [{code 0, time 1000}, [{cmd, status 200, data {}}]] per command.
class ServerChannelServer {
 public:
  enum class Transport { Http, Https };

  struct Request {
    std::string path;
    std::multimap<std::string, std::string> headers;
    std::vector<uint8_t> body;
    bool digestMatches = false;
    jx::Value envelope;  // the request's AMF3 value, null when the frame did not open
    std::string error;   // why the frame did not open
  };
  struct Reply {
    int status = 200;
    std::vector<uint8_t> body;
  };
  using Responder = std::function<Reply(const Request&)>;

  explicit ServerChannelServer(Transport transport = Transport::Http);
  ~ServerChannelServer();
  ServerChannelServer(const ServerChannelServer&) = delete;
  ServerChannelServer& operator=(const ServerChannelServer&) = delete;

  // "http://127.0.0.1:PORT/gateway" (https for Transport::Https).
  std::string Url() const;
  // The certificate (PEM) that an HTTPS server presents, to be trusted as its own authority.
  const std::string& CertificatePem() const { return certificatePem_; }

  void SetResponder(Responder responder);
  std::vector<Request> Requests() const;
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

  // A reply frame of the value: the version, the MD5 of the salt and the scrambled body (or zero
  // bytes), and the value's AMF3 bytes deflated and scrambled with the reply scramble value.
  static std::vector<uint8_t> FrameReply(const jx::Value& value, bool zeroDigest = false);
  // The opened request frame (the AMF3 value); throws std::runtime_error when it does not open.
  static jx::Value OpenRequest(const std::vector<uint8_t>& frame, bool& digestMatches);
  // The default reply to an envelope: every command succeeds with an empty data map.
  static jx::Value DefaultReply(const jx::Value& envelope);

 private:
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  Transport transport_;
  std::string certificatePem_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Request> requests_;
  Responder responder_;
};

}  // namespace tc::test
