#include "tests/support/GameServiceServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <stdexcept>

#include "tests/support/ReferenceSeal.h"

namespace tc::test {

GameServiceServer::GameServiceServer(std::string secret,
                                     std::function<void(httplib::Server&)> routes)
    : secret_(std::move(secret)), http_(std::make_unique<httplib::Server>()) {
  SetConfig(nlohmann::json::object(), "1");
  auto request = [this](const httplib::Request& req) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    for (const auto& [k, v] : req.params) r.params[k] = v;
    for (const auto& [k, v] : req.headers) r.headers[k] = v;
    r.body = req.body;
    return r;
  };

  http_->Get(R"(/rest_v3/app_([^/]+)/config)", [this, request](const httplib::Request& req,
                                                               httplib::Response& res) {
    Record(request(req));
    Fault fault;
    int pieces;
    {
      std::lock_guard lock(mutex_);
      fault = fault_;
      pieces = pieces_;
    }
    if (fault == Fault::Hang) {
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return stopping_; });
      res.status = 503;
      return;
    }
    if (fault == Fault::ServerError) {
      res.status = 500;
      res.set_content("internal error", "text/plain");
      return;
    }
    if (fault == Fault::EmptyBody) {
      res.status = 200;
      return;
    }
    const long long random = std::atoll(req.get_param_value("random").c_str());
    auto body = std::make_shared<std::string>(ConfigBody(random));
    if (pieces <= 1) {
      res.set_content(*body, "text/plain");
      return;
    }
    res.set_chunked_content_provider("text/plain", [body, pieces](std::size_t, httplib::DataSink& sink) {
      const std::size_t step = (body->size() + pieces - 1) / pieces;
      for (std::size_t at = 0; at < body->size(); at += step)
        sink.write(body->data() + at, std::min(step, body->size() - at));
      sink.done();
      return true;
    });
  });

  http_->Post(R"(/rest_v3/app_([^/]+)/user_([^/]+)/token)",
              [this, request](const httplib::Request& req, httplib::Response& res) {
                Record(request(req));
                res.set_content("ok", "text/plain");
              });

  if (routes) routes(*http_);
  port_ = http_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the loopback server could not bind");
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, ended] {
    http_->listen_after_bind();
    *ended = true;
  });
  // A stop before the loop runs would be lost and the loop would never end.
  while (!http_->is_running() && !*ended) std::this_thread::yield();
}

GameServiceServer::~GameServiceServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  http_->stop();
  thread_.join();
}

void GameServiceServer::SetConfig(const nlohmann::json& gameConfigInfo, const std::string& version) {
  SetData({{"status", "ok"}, {"version", version}, {"config", {{"game_config_info", gameConfigInfo}}}});
}

void GameServiceServer::SetNoChange() { SetData({{"status", "nochange"}}); }

void GameServiceServer::SetData(const nlohmann::json& data) {
  std::lock_guard lock(mutex_);
  data_ = data;
  builder_ = nullptr;
}

void GameServiceServer::SetReplyBuilder(std::function<nlohmann::json(long long)> builder) {
  std::lock_guard lock(mutex_);
  builder_ = std::move(builder);
}

void GameServiceServer::SetFault(Fault fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

void GameServiceServer::SetPieces(int pieces) {
  std::lock_guard lock(mutex_);
  pieces_ = pieces;
}

std::string GameServiceServer::ConfigBody(long long random) {
  nlohmann::json reply;
  Fault fault;
  {
    std::lock_guard lock(mutex_);
    fault = fault_;
    if (builder_) {
      reply = builder_(random);
    } else {
      reply = {{"ret", fault == Fault::NonZeroRet ? 3 : 0},
               {"checkRandomString", fault == Fault::WrongRandom ? random + 1 : random},
               {"data", data_}};
    }
  }
  const std::string key = fault == Fault::WrongSecret ? secret_ + "x" : secret_;
  std::string text = ReferenceSeal::Seal(key, reply.dump());
  if (fault == Fault::TruncatedBody) text.resize(text.size() - 6);
  if (fault == Fault::BadBase64) text[text.size() / 2] = '*';
  return text;
}

void GameServiceServer::Record(const Request& request) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  changed_.notify_all();
}

std::vector<GameServiceServer::Request> GameServiceServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool GameServiceServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

int GameServiceServer::ClosedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t length = sizeof addr;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
  ::close(fd);
  return ntohs(addr.sin_port);
}

}  // namespace tc::test
