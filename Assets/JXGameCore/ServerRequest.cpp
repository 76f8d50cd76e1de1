/*
 * Posts a framed request over HTTP and reduces whatever comes back to one status and one JSON
 * text. Both Create forms meet in Init, which prepares the HTTP request and its handler; Send
 * starts it, and OnRequestFinished decodes the answer and passes it on. inFlight_ ties these steps
 * together: it keeps the object alive for the handler and marks the request as under way.
 */
#include "Assets/JXGameCore/ServerRequest.h"

#include <algorithm>
#include <array>

#include "Assets/JXGameCore/Codecs/CodecError.h"
#include "Assets/JXGameCore/ServerCodec.h"
#include "Assets/JXGameCore/ServerEnvelope.h"
#include "Assets/JXGameCore/ServerReplyDispatcher.h"
#include "platform/engine/Debug.h"

namespace jx {
namespace {

// The registered HTTP status codes.
constexpr std::array<int, 63> kStatusCodes = {
    100, 101, 102, 103, 200, 201, 202, 203, 204, 205, 206, 207, 208, 226, 300, 301,
    302, 303, 304, 305, 306, 307, 308, 400, 401, 402, 403, 404, 405, 406, 407, 408,
    409, 410, 411, 412, 413, 414, 415, 416, 417, 421, 422, 423, 424, 425, 426, 428,
    429, 431, 451, 500, 501, 502, 503, 504, 505, 506, 507, 508, 510, 511, 418,
};

// The address without its query, for log lines.
std::string WhereTo(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

}  // namespace

bool ServerRequest::IsKnownStatus(int status) {
  return std::find(kStatusCodes.begin(), kStatusCodes.end(), status) != kStatusCodes.end();
}

std::shared_ptr<ServerRequest> ServerRequest::Create(const std::string& url, std::vector<uint8_t> body,
                                                     ServerReplyCallback callback) {
  // The constructor is private, out of reach for std::make_shared, hence the plain new.
  std::shared_ptr<ServerRequest> r(new ServerRequest);
  r->Init(url, std::move(body), std::move(callback));
  return r;
}

std::shared_ptr<ServerRequest> ServerRequest::Create(const std::string& url, const Value& sessionMap,
                                                     const std::string& command, const Value& params,
                                                     ServerReplyCallback callback,
                                                     std::shared_ptr<ServerReplyDispatcher> dispatcher) {
  std::shared_ptr<ServerRequest> r(new ServerRequest);
  r->dispatcher_ = std::move(dispatcher);
  // Encoding happens here, before anything is sent, so a CodecError for a value that cannot be
  // written reaches the caller of Create.
  r->Init(url, ServerCodec::Encode(ServerEnvelope::Build(sessionMap, command, params)), std::move(callback));
  return r;
}

void ServerRequest::Init(const std::string& url, std::vector<uint8_t> body, ServerReplyCallback callback) {
  callback_ = std::move(callback);
  // The kit holds the handler only while the request is under way; the request holds itself.
  http_ = http::HTTPRequest::Create(url, http::HTTPMethods::Post,
                                    [this](http::HTTPRequest& request, http::HTTPResponse* response) {
                                      OnRequestFinished(request, response);
                                    });
  http_->AddHeader("Content-Type", "application/octet-stream");
  http_->SetRawData(std::move(body));
}

void ServerRequest::Send() {
  if (inFlight_) return;
  // Set before the kit's Send, because the handler captures a bare this and needs the object to
  // live until it runs. shared_from_this requires an owning shared_ptr, which both Create forms
  // provide.
  inFlight_ = shared_from_this();
  http_->Send();
}

void ServerRequest::OnRequestFinished(http::HTTPRequest& request, http::HTTPResponse* response) {
  // The move empties inFlight_, ending the self-reference, while the local keeps the object and
  // its callback_ alive to the end of this function, even if the callback drops the last outside
  // reference.
  const std::shared_ptr<ServerRequest> self = std::move(inFlight_);
  int32_t code = 0;
  std::string text = DefaultReplyText;
  if (!response) {
    engine::Debug::LogWarning("server request to " + WhereTo(request.Uri()) + " got no response: " +
                              request.Exception());
  } else if (IsKnownStatus(response->StatusCode)) {
    // Set before decoding, so a damaged 200 reply still reports 200. A status outside the table,
    // such as 299, never gets here and leaves the code at 0.
    code = response->StatusCode;
    // Only a 200 body is decoded; a 404 that carries a valid frame still ends as "{}".
    if (code == 200 && ServerCodec::CheckHeader(response->Data)) {
      try {
        if (auto json = ServerCodec::Decode(response->Data)) {
          text = std::move(*json);
        } else {
          engine::Debug::LogWarning("server reply from " + WhereTo(request.Uri()) + " holds what JSON cannot write");
        }
      } catch (const CodecError& e) {
        engine::Debug::LogWarning("server reply from " + WhereTo(request.Uri()) + " is damaged: " + e.what());
      }
    }
  }
  if (dispatcher_) {
    dispatcher_->HandleReply(text, callback_ ? &callback_ : nullptr, code);
  } else if (callback_) {
    callback_(code, text);
  }
}

}  // namespace jx
