/*
 * Runs an HTTP or HTTPS server on its own thread and answers POST requests with framed values. A
 * request passes from the handler through OpenRequest to the responder, or to DefaultReply and
 * FrameReply when none is set, and is then recorded. OpenRequest and FrameReply undo and apply the
 * same layers but read separate scramble settings. The handler shares the responder and the
 * request list with the public methods under one mutex.
 */
#include "tests/support/ServerChannelServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <atomic>
#include <stdexcept>

#include "Assets/JXGameCore/Codecs/Amf3.h"
#include "Assets/JXGameCore/Codecs/Amf3Array.h"
#include "Assets/JXGameCore/Codecs/AmfObject.h"
#include "platform/os/Settings.h"

namespace tc::test {
namespace {

std::string SettingText(const char* path) {
  const auto v = os::Settings::Find(path);
  if (!v || !v->is_string()) throw std::runtime_error(std::string("the setting ") + path + " is missing");
  return v->get<std::string>();
}

uint8_t SettingByte(const char* path) {
  const auto v = os::Settings::Find(path);
  if (!v || !v->is_number_integer()) throw std::runtime_error(std::string("the setting ") + path + " is missing");
  // Keeps the low eight bits, so a setting of 300 scrambles with 44.
  return static_cast<uint8_t>(v->get<int64_t>() & 0xFF);
}

std::vector<uint8_t> Md5(const std::string& salt, const uint8_t* body, std::size_t n) {
  std::vector<uint8_t> in(salt.begin(), salt.end());
  in.insert(in.end(), body, body + n);
  std::vector<uint8_t> digest(16);
  unsigned int length = 0;
  EVP_Digest(in.data(), in.size(), digest.data(), &length, EVP_md5(), nullptr);
  return digest;
}

// A key and a certificate for 127.0.0.1 and localhost, signed by themselves.
struct SelfSigned {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;

  SelfSigned() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    if (!key || !cert) throw std::runtime_error("no key for the test certificate");
    // The version field counts from zero, so 2 means X.509 v3, the version that may carry the
    // extensions added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Validity starts an hour in the past, so a small clock difference does not make the
    // certificate count as not yet valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // Clients match the address they dialled against the alternative names, and CA:TRUE lets the
    // certificate serve as its own trust anchor.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    if (!X509_sign(cert, key, EVP_sha256())) throw std::runtime_error("the test certificate could not be signed");
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }

  std::string Pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    // `data` points into the BIO's own buffer, so the text is copied before the BIO is freed.
    std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return pem;
  }
};

}  // namespace

jx::Value ServerChannelServer::OpenRequest(const std::vector<uint8_t>& frame, bool& digestMatches) {
  // The 18 bytes are the two version bytes and the 16-byte digest; the body starts right after
  // them and may be empty here.
  if (frame.size() < 18 || frame[0] != 0x00 || frame[1] != 0x64) throw std::runtime_error("not a frame");
  const std::vector<uint8_t> digest = Md5(SettingText("server.salt"), frame.data() + 18, frame.size() - 18);
  // A wrong digest is only reported, not thrown. The flag is set before inflation, so it holds
  // even for a body that then fails to open.
  digestMatches = std::equal(digest.begin(), digest.end(), frame.begin() + 2);
  std::vector<uint8_t> body(frame.begin() + 18, frame.end());
  const uint8_t key = SettingByte("server.request_scramble");
  for (uint8_t& b : body) b ^= key;
  // Inflated requests are limited to 1 MiB; a larger one makes uncompress fail and ends in the
  // exception below.
  std::vector<uint8_t> plain(1 << 20);
  uLongf length = static_cast<uLongf>(plain.size());
  if (uncompress(plain.data(), &length, body.data(), static_cast<uLong>(body.size())) != Z_OK) {
    throw std::runtime_error("the body does not inflate");
  }
  plain.resize(length);
  return jx::Amf3::Deserialize(plain);
}

std::vector<uint8_t> ServerChannelServer::FrameReply(const jx::Value& value, bool zeroDigest) {
  const std::vector<uint8_t> amf = jx::Amf3::Serialize(value);
  // compressBound gives the worst-case size; compress2 then stores the real one in `length`, and
  // the buffer is cut to it.
  uLongf length = compressBound(static_cast<uLong>(amf.size()));
  std::vector<uint8_t> body(length);
  compress2(body.data(), &length, amf.data(), static_cast<uLong>(amf.size()), 9);
  body.resize(length);
  const uint8_t key = SettingByte("server.reply_scramble");
  for (uint8_t& b : body) b ^= key;
  std::vector<uint8_t> frame = {0x00, 0x64};
  // The digest covers the body after scrambling, the same bytes that OpenRequest hashes before it
  // unscrambles.
  const std::vector<uint8_t> digest =
      zeroDigest ? std::vector<uint8_t>(16, 0) : Md5(SettingText("server.salt"), body.data(), body.size());
  frame.insert(frame.end(), digest.begin(), digest.end());
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

jx::Value ServerChannelServer::DefaultReply(const jx::Value& envelope) {
  const std::string cmd = SettingText("server.keys.command");
  jx::Value header = jx::Value::MakeMap();
  header.Entries().Set(SettingText("server.keys.result_code"), jx::Value(0));
  header.Entries().Set(SettingText("server.keys.time"), jx::Value(1000));
  jx::Value results = jx::Value::MakeArray();
  // Element 1 of the envelope's dense part is the command list. Results keep its order, so two
  // commands give two results, each echoing its command's name.
  const auto& commands = envelope.AsAmf3Array()->GetDenseArray(1);
  for (const jx::Value& c : commands->DenseValues()) {
    jx::Value r = jx::Value::MakeMap();
    r.Entries().Set(cmd, jx::Value(c.AsObject()->GetString(cmd)));
    r.Entries().Set(SettingText("server.keys.status"), jx::Value(200));
    r.Entries().Set(SettingText("server.keys.data"), jx::Value::MakeMap());
    results.Items().push_back(r);
  }
  return jx::Value::MakeArray({header, results});
}

ServerChannelServer::ServerChannelServer(Transport transport) : transport_(transport) {
  if (transport == Transport::Https) {
    SelfSigned identity;
    certificatePem_ = identity.Pem();
    // The server's TLS context takes its own references to the certificate and key, so `identity`
    // may be destroyed at the end of this block.
    http_ = std::make_unique<httplib::SSLServer>(identity.cert, identity.key);
  } else {
    http_ = std::make_unique<httplib::Server>();
  }
  http_->Post(".*", [this](const httplib::Request& req, httplib::Response& res) {
    Request r;
    r.path = req.path;
    for (const auto& [k, v] : req.headers) r.headers.emplace(k, v);
    r.body.assign(req.body.begin(), req.body.end());
    try {
      r.envelope = OpenRequest(r.body, r.digestMatches);
    } catch (const std::exception& e) {
      r.error = e.what();
    }
    // The responder is copied under the lock but called outside it, so it can itself call Requests
    // or SetResponder without a deadlock.
    Responder responder;
    {
      std::lock_guard lock(mutex_);
      responder = responder_;
    }
    Reply reply;
    // A responder also receives requests whose frame did not open and can tell them by `error`;
    // without one they get status 400.
    if (responder) {
      reply = responder(r);
    } else if (r.error.empty()) {
      reply.body = FrameReply(DefaultReply(r.envelope));
    } else {
      reply.status = 400;
    }
    {
      std::lock_guard lock(mutex_);
      // Recording comes after the reply is built but before it is sent: a client that has its
      // answer finds the request in Requests(), while a responder does not yet see the current
      // one.
      requests_.push_back(std::move(r));
    }
    changed_.notify_all();
    res.status = reply.status;
    res.set_content(std::string(reply.body.begin(), reply.body.end()), "application/octet-stream");
  });
  // One request per connection: a kept-alive connection would hold the server's stop until its
  // read time-out.
  http_->set_keep_alive_max_count(1);
  port_ = http_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the channel server could not bind");
  // Set when listening returns, so the wait below also ends if the loop finishes before it was
  // seen running. Shared ownership keeps the flag alive for the thread after the constructor
  // returns.
  auto ended = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, ended] {
    http_->listen_after_bind();
    *ended = true;
  });
  // A stop before the loop runs would be lost and the loop would never end.
  while (!http_->is_running() && !*ended) std::this_thread::yield();
}

ServerChannelServer::~ServerChannelServer() {
  // Stopping makes listen_after_bind return; without it the join would wait forever.
  http_->stop();
  thread_.join();
}

std::string ServerChannelServer::Url() const {
  return std::string(transport_ == Transport::Https ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
         "/gateway";
}

void ServerChannelServer::SetResponder(Responder responder) {
  std::lock_guard lock(mutex_);
  responder_ = std::move(responder);
}

std::vector<ServerChannelServer::Request> ServerChannelServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool ServerChannelServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The count is tested before any waiting, so requests that came earlier also satisfy it; false
  // means the time ran out first.
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

}  // namespace tc::test
