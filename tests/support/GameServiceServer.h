#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace tc::test {

// A real game service on 127.0.0.1 (an ephemeral port): it answers the configuration request
// "GET /rest_v3/app_<id>/config" with a reply sealed under its secret that echoes the request's
// random number, takes push-token uploads, records every request, and can be told to fail in
// each way a server fails. More endpoints (the analytics collector) are added through `routes`,
// which runs before the server starts listening.
class GameServiceServer {
 public:
  enum class Fault {
    None,
    WrongSecret,    // sealed under another secret
    WrongRandom,    // echoes another number
    NonZeroRet,     // "ret" 3
    TruncatedBody,  // the Base64 text cut short
    BadBase64,      // a character outside the alphabet
    Hang,           // answers nothing until the client gives up (or the server stops)
    ServerError,    // HTTP 500 with a plain body
    EmptyBody,      // HTTP 200 with no body
  };

  struct Request {
    std::string method;
    std::string path;
    std::map<std::string, std::string> params;  // query (decoded)
    std::map<std::string, std::string> headers;
    std::string body;
  };

  explicit GameServiceServer(std::string secret,
                             std::function<void(httplib::Server&)> routes = {});
  ~GameServiceServer();
  GameServiceServer(const GameServiceServer&) = delete;
  GameServiceServer& operator=(const GameServiceServer&) = delete;

  int Port() const { return port_; }
  std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

  // What the next configuration replies carry in "data".
  void SetConfig(const nlohmann::json& gameConfigInfo, const std::string& version);
  void SetNoChange();
  void SetData(const nlohmann::json& data);
  // Replaces the whole opened reply; gets the request's random number.
  void SetReplyBuilder(std::function<nlohmann::json(long long random)> builder);
  // The same with the opened reply's text as it stands (texts that a JSON value cannot hold
  // cheaply, such as very deep nesting).
  void SetReplyText(std::function<std::string(long long random)> builder);
  void SetFault(Fault fault);
  // Sends the body in this many chunks (chunked transfer encoding).
  void SetPieces(int pieces);

  std::vector<Request> Requests() const;

  // The analytics collector, "POST /restapi.php": both body forms are decoded (the compressed
  // one when the header "gz: on" is present) and every event of a batch that decoded is recorded
  // in arrival order. A status other than 200 answers without recording.
  std::string CollectorUrl() const { return "http://" + HostAndPort() + "/restapi.php"; }
  void SetCollectorStatus(int status);
  struct Batch {
    bool compressed = false;
    std::string uniqueKey;
    std::string batchValue;  // the "[...]" text
    std::string rawBody;
  };
  std::vector<Batch> Batches() const;
  std::vector<nlohmann::json> Events() const;
  bool WaitForEvents(std::size_t count, std::chrono::milliseconds timeout) const;
  // "_uniq_key=...&_batch_value=[...]" of a body of either form; nullopt when it does not decode.
  static std::optional<Batch> DecodeBatch(const std::string& body, bool compressed);
  // Waits (without polling the network) until `count` requests have arrived.
  bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

  // A port on 127.0.0.1 where nothing listens.
  static int ClosedPort();

 private:
  void Record(const Request& request);
  std::string ConfigBody(long long random);

  std::string secret_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::vector<Request> requests_;
  nlohmann::json data_;
  std::function<nlohmann::json(long long)> builder_;
  std::function<std::string(long long)> textBuilder_;
  Fault fault_ = Fault::None;
  int pieces_ = 1;
  int collectorStatus_ = 200;
  std::vector<Batch> batches_;
  std::vector<nlohmann::json> events_;
};

}  // namespace tc::test
