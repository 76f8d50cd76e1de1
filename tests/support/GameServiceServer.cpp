/*
 * Runs an HTTP server on a loopback port that plays a config service and an event collector. A GET
 * for the config gets a reply sealed with the secret and shaped by the data, builder, fault and
 * pieces set before; a POST to the collector is decoded into batches and events. Handlers run on
 * the server's threads and tests on their own, so settings and records are shared under mutex_.
 * changed_ is notified after new records, which wakes the Wait methods, and at the stop, which
 * releases a hanging handler.
 */
#include "tests/support/GameServiceServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

#include "tests/support/ReferenceSeal.h"

namespace tc::test {

// The order matters: a default config is set and the routes are registered before the thread
// starts to listen, and the port is bound first, so port_ is known when the constructor returns.
GameServiceServer::GameServiceServer(std::string secret,
                                     std::function<void(httplib::Server&)> routes)
    : secret_(std::move(secret)), http_(std::make_unique<httplib::Server>()) {
  SetConfig(nlohmann::json::object(), "1");
  auto request = [this](const httplib::Request& req) {
    Request r;
    r.method = req.method;
    r.path = req.path;
    // Fields are stored by name, so when a name repeats the later value replaces the earlier one.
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
      // The settings are copied out and the lock is released, because ConfigBody below takes
      // mutex_ itself.
      std::lock_guard lock(mutex_);
      fault = fault_;
      pieces = pieces_;
    }
    if (fault == Fault::Hang) {
      std::unique_lock lock(mutex_);
      // Waits without answering for up to 10 s, but the destructor ends the wait early through
      // stopping_.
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
    // A missing or non-numeric parameter becomes 0.
    const long long random = std::atoll(req.get_param_value("random").c_str());
    // Held by a shared pointer because the chunk provider runs after this handler has returned.
    auto body = std::make_shared<std::string>(ConfigBody(random));
    if (pieces <= 1) {
      res.set_content(*body, "text/plain");
      return;
    }
    res.set_chunked_content_provider("text/plain", [body, pieces](std::size_t, httplib::DataSink& sink) {
      // Rounds up so that no more than the asked number of pieces is sent: 10 bytes in 3 pieces
      // give a step of 4 and chunks of 4, 4 and 2.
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

  http_->Post("/restapi.php", [this, request](const httplib::Request& req, httplib::Response& res) {
    Record(request(req));
    int status;
    {
      std::lock_guard lock(mutex_);
      status = collectorStatus_;
    }
    if (status != 200) {
      res.status = status;
      res.set_content("collector error", "text/plain");
      return;
    }
    const bool compressed = req.get_header_value("gz") == "on";
    auto batch = DecodeBatch(req.body, compressed);
    if (!batch) {
      res.status = 400;
      return;
    }
    // Parsing without exceptions: a value that is not JSON is no array, so its batch is still kept
    // but adds no events.
    auto events = nlohmann::json::parse(batch->batchValue, nullptr, false);
    {
      std::lock_guard lock(mutex_);
      batches_.push_back(*batch);
      if (events.is_array())
        for (auto& e : events) events_.push_back(std::move(e));
    }
    changed_.notify_all();
    res.set_content("{\"ret\":0}", "application/json");
  });

  if (routes) routes(*http_);
  port_ = http_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the loopback server could not bind");
  // Set when listening returns, so that the wait below also ends if the server fails to start.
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
    // Changing the flag under the lock keeps a hanging handler from missing the wake-up between
    // its check and its wait. Without it the join could last until the 10 s are over.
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

// Clears both builders, so fixed data set last takes effect again.
void GameServiceServer::SetData(const nlohmann::json& data) {
  std::lock_guard lock(mutex_);
  data_ = data;
  builder_ = nullptr;
  textBuilder_ = nullptr;
}

void GameServiceServer::SetReplyBuilder(std::function<nlohmann::json(long long)> builder) {
  std::lock_guard lock(mutex_);
  builder_ = std::move(builder);
}

// The text is sealed as it stands and may be something other than JSON. ConfigBody asks this
// builder before the JSON one.
void GameServiceServer::SetReplyText(std::function<std::string(long long)> builder) {
  std::lock_guard lock(mutex_);
  textBuilder_ = std::move(builder);
}

void GameServiceServer::SetFault(Fault fault) {
  std::lock_guard lock(mutex_);
  fault_ = fault;
}

void GameServiceServer::SetPieces(int pieces) {
  std::lock_guard lock(mutex_);
  pieces_ = pieces;
}

// Builds the reply first and seals it second. The ret and random faults change what is inside the
// seal, the secret fault changes the key, and the last two damage the sealed text.
std::string GameServiceServer::ConfigBody(long long random) {
  nlohmann::json reply;
  std::string opened;
  Fault fault;
  {
    std::lock_guard lock(mutex_);
    fault = fault_;
    if (textBuilder_) {
      opened = textBuilder_(random);
    } else if (builder_) {
      reply = builder_(random);
    } else {
      // These two faults touch only this default reply, not what a builder returns. With random
      // 41, WrongRandom sends 42.
      reply = {{"ret", fault == Fault::NonZeroRet ? 3 : 0},
               {"checkRandomString", fault == Fault::WrongRandom ? random + 1 : random},
               {"data", data_}};
    }
  }
  const std::string key = fault == Fault::WrongSecret ? secret_ + "x" : secret_;
  if (opened.empty()) opened = reply.dump();
  std::string text = ReferenceSeal::Seal(key, opened);
  if (fault == Fault::TruncatedBody) text.resize(text.size() - 6);
  if (fault == Fault::BadBase64) text[text.size() / 2] = '*';
  return text;
}

// Takes mutex_, so the caller must not hold it.
void GameServiceServer::Record(const Request& request) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  changed_.notify_all();
}

namespace {

std::string UrlDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the percent sign: "%41" becomes "A", while a cut-off "%4" at the
    // end is copied as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i] == '+' ? ' ' : text[i]);
    }
  }
  return out;
}

std::optional<std::string> Base64Decode(const std::string& text) {
  std::string out((text.size() / 4 + 1) * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as decoded zero bytes, so one byte is taken off for each "=".
  // "TQ==" yields 3, less 2, which leaves the single byte "M".
  std::size_t length = static_cast<std::size_t>(n);
  if (text.size() >= 1 && text[text.size() - 1] == '=') --length;
  if (text.size() >= 2 && text[text.size() - 2] == '=') --length;
  out.resize(length);
  return out;
}

std::optional<std::string> Inflate(const std::string& bytes) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buffer[65536];
  int status;
  // Runs until the stream's own end mark. Input that stops short makes inflate report that it
  // cannot go on, which counts as a failure here, so a partial text is never returned.
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&z);
      return std::nullopt;
    }
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (status != Z_STREAM_END);
  inflateEnd(&z);
  return out;
}

}  // namespace

// A compressed body is the whole form, deflated, in Base64 and then URL-encoded, so its value is
// plain once inflated. In a plain body the value itself is URL-encoded:
// "_uniq_key=7&_batch_value=%5B%5D" gives key "7" and value "[]". A form that does not start with
// the key, or has no value, gives nullopt.
std::optional<GameServiceServer::Batch> GameServiceServer::DecodeBatch(const std::string& body,
                                                                       bool compressed) {
  Batch b;
  b.compressed = compressed;
  b.rawBody = body;
  std::string form;
  if (compressed) {
    auto bytes = Base64Decode(UrlDecode(body));
    if (!bytes) return std::nullopt;
    auto text = Inflate(*bytes);
    if (!text) return std::nullopt;
    form = *text;  // the whole form, as it was before compression
    const std::string keyPrefix = "_uniq_key=", valuePrefix = "&_batch_value=";
    if (form.rfind(keyPrefix, 0) != 0) return std::nullopt;
    const auto at = form.find(valuePrefix);
    if (at == std::string::npos) return std::nullopt;
    b.uniqueKey = form.substr(keyPrefix.size(), at - keyPrefix.size());
    b.batchValue = form.substr(at + valuePrefix.size());
    return b;
  }
  const std::string keyPrefix = "_uniq_key=", valuePrefix = "&_batch_value=";
  if (body.rfind(keyPrefix, 0) != 0) return std::nullopt;
  const auto at = body.find(valuePrefix);
  if (at == std::string::npos) return std::nullopt;
  b.uniqueKey = body.substr(keyPrefix.size(), at - keyPrefix.size());
  b.batchValue = UrlDecode(body.substr(at + valuePrefix.size()));
  return b;
}

void GameServiceServer::SetCollectorStatus(int status) {
  std::lock_guard lock(mutex_);
  collectorStatus_ = status;
}

// Returns a copy, since a handler may append while the test reads.
std::vector<GameServiceServer::Batch> GameServiceServer::Batches() const {
  std::lock_guard lock(mutex_);
  return batches_;
}

std::vector<nlohmann::json> GameServiceServer::Events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

// Events already recorded count too, so pass the total expected, not the increase. False means the
// time ran out first.
bool GameServiceServer::WaitForEvents(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
}

std::vector<GameServiceServer::Request> GameServiceServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Requests are recorded before they are answered, so true does not mean that the client has its
// reply.
bool GameServiceServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

// Binds port 0 to be given a free port, reads its number and closes the socket, so that a
// connection to it is refused unless something else takes the port.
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
