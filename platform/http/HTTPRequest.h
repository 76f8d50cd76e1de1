#pragma once
// The HTTP kit the server-request channel posts through: a request is built complete, sent once,
// and finishes with its completion handler on the main thread (HTTPManager drives the transfers
// from the main queue, which the frame loop pumps).
//
//   auto request = http::HTTPRequest::Create("https://host/path", http::HTTPMethods::Post,
//       [](http::HTTPRequest& r, http::HTTPResponse* response) {
//         if (!response) { /* no response: r.State() and r.Exception() say why */ return; }
//         use(response->StatusCode, response->Data);
//       });
//   request->AddHeader("Content-Type", "application/octet-stream");
//   request->SetRawData(bytes);
//   request->Send();
//
// Errors: a transfer that gets no response (refused connection, time-out, rejected certificate or
// host name, a reply larger than HTTPManager's bound) finishes with a null response. HTTPS checks
// the server's certificate and host name as usual.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace http {

enum class HTTPMethods { Get, Post };

enum class HTTPRequestStates { Initial, Processing, Finished, Error, TimedOut };

struct HTTPResponse {
  int StatusCode = 0;
  std::vector<uint8_t> Data;
};

class HTTPRequest : public std::enable_shared_from_this<HTTPRequest> {
 public:
  // The response is null when none arrived. The handler runs once, on the main thread; the
  // request drops it afterwards, so what it captures is released.
  using OnRequestFinishedDelegate = std::function<void(HTTPRequest& request, HTTPResponse* response)>;

  static std::shared_ptr<HTTPRequest> Create(std::string uri, HTTPMethods method,
                                             OnRequestFinishedDelegate onFinished);

  void AddHeader(std::string name, std::string value);
  void SetRawData(std::vector<uint8_t> data);
  // Hands the request to HTTPManager; a request is sent once (a second Send is ignored).
  void Send();

  const std::string& Uri() const { return uri_; }
  HTTPMethods Method() const { return method_; }
  const std::vector<std::pair<std::string, std::string>>& Headers() const { return headers_; }
  const std::vector<uint8_t>& RawData() const { return rawData_; }
  HTTPRequestStates State() const { return state_; }
  // Why a request finished without a response; empty otherwise.
  const std::string& Exception() const { return exception_; }

 private:
  friend class HTTPManager;
  HTTPRequest(std::string uri, HTTPMethods method, OnRequestFinishedDelegate onFinished);
  void Finish(HTTPRequestStates state, HTTPResponse* response, std::string exception);

  std::string uri_;
  HTTPMethods method_;
  OnRequestFinishedDelegate onFinished_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::vector<uint8_t> rawData_;
  HTTPRequestStates state_ = HTTPRequestStates::Initial;
  std::string exception_;
};

}  // namespace http
