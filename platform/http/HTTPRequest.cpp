/*
 * Holds a request's data and its one-way path through the states. Send moves it from Initial to
 * Processing and hands a shared pointer to HTTPManager, which later calls Finish with the outcome.
 */
#include "platform/http/HTTPRequest.h"

#include "platform/http/HTTPManager.h"

namespace http {

std::shared_ptr<HTTPRequest> HTTPRequest::Create(std::string uri, HTTPMethods method,
                                                 OnRequestFinishedDelegate onFinished) {
  // The constructor is private, which rules out make_shared; Send's shared_from_this needs the
  // shared owner made here.
  return std::shared_ptr<HTTPRequest>(new HTTPRequest(std::move(uri), method, std::move(onFinished)));
}

HTTPRequest::HTTPRequest(std::string uri, HTTPMethods method, OnRequestFinishedDelegate onFinished)
    : uri_(std::move(uri)), method_(method), onFinished_(std::move(onFinished)) {}

void HTTPRequest::AddHeader(std::string name, std::string value) {
  headers_.emplace_back(std::move(name), std::move(value));
}

void HTTPRequest::SetRawData(std::vector<uint8_t> data) { rawData_ = std::move(data); }

void HTTPRequest::Send() {
  if (state_ != HTTPRequestStates::Initial) return;
  state_ = HTTPRequestStates::Processing;
  HTTPManager::Instance().Start(shared_from_this());
}

void HTTPRequest::Finish(HTTPRequestStates state, HTTPResponse* response, std::string exception) {
  state_ = state;
  exception_ = std::move(exception);
  // Emptied before the call, and state and exception set earlier, so the handler sees the final
  // outcome.
  auto handler = std::move(onFinished_);
  onFinished_ = nullptr;
  if (handler) handler(*this, response);
}

}  // namespace http
