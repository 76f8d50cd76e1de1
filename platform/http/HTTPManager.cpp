/*
 * Carries each request through libcurl from start to answer. Start builds an easy handle and a
 * Transfer, files the pair in transfers_ and makes sure the timer runs; OnUpdate then moves the
 * data along, with OnBody collecting the reply, and passes ended handles to Finish, which turns
 * libcurl's result into a response or a reason. The Transfer owns what libcurl only points to, so
 * it has to outlive its easy handle.
 */
#include "platform/http/HTTPManager.h"

#include <curl/curl.h>

#include <vector>

#include "platform/http/HTTPRequest.h"

namespace http {

struct HTTPManager::Transfer {
  std::shared_ptr<HTTPRequest> request;
  curl_slist* headers = nullptr;
  std::vector<uint8_t> body;
  std::size_t maxBody = 0;
  bool tooLarge = false;
  char error[CURL_ERROR_SIZE] = {};

  // libcurl does not copy the header list, so this may run only after the easy handle is cleaned
  // up; Finish and the manager's destructor both keep that order.
  ~Transfer() { curl_slist_free_all(headers); }
};

namespace {

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<HTTPManager::Transfer*>(user);
  const std::size_t n = size * count;
  // A body of exactly maxBody bytes passes: with a bound of 10 and 8 bytes held, a piece of 2 is
  // kept and a piece of 3 ends the transfer.
  if (t->body.size() + n > t->maxBody) {
    t->tooLarge = true;
    return 0;  // ends the transfer
  }
  t->body.insert(t->body.end(), data, data + n);
  return n;
}

}  // namespace

HTTPManager& HTTPManager::Instance() {
  static HTTPManager manager;
  return manager;
}

HTTPManager::HTTPManager() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi_ = curl_multi_init();
}

HTTPManager::~HTTPManager() {
  if (timer_) os::MainQueue::Main().InvalidateTimer(timer_);
  for (auto& [easy, transfer] : transfers_) {
    // A handle leaves the multi handle before it is cleaned up, the order libcurl asks for.
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
    curl_easy_cleanup(static_cast<CURL*>(easy));
  }
  transfers_.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
  curl_global_cleanup();
}

void HTTPManager::Start(std::shared_ptr<HTTPRequest> request) {
  CURL* easy = curl_easy_init();
  auto transfer = std::make_unique<Transfer>();
  Transfer& t = *transfer;
  t.request = std::move(request);
  // Copied here, so a later SetMaxResponseSize changes only transfers started after it.
  t.maxBody = maxResponseSize_;
  const HTTPRequest& r = *t.request;

  curl_easy_setopt(easy, CURLOPT_URL, r.Uri().c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
  // The Transfer lives on the heap, so this address and that of the error buffer stay good when
  // the unique_ptr moves into the map.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  // libcurl takes whole milliseconds: 0.5 seconds becomes 500.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout_ * 1000));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ * 1000));
  if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
  if (r.Method() == HTTPMethods::Post) {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.RawData().size()));
    // Never a null body: libcurl would read the body from standard input instead.
    static const char kEmpty = 0;
    // CURLOPT_POSTFIELDS keeps the pointer without copying, so the request's bytes must stay in
    // place until the transfer ends; the Transfer's shared_ptr keeps the request itself alive.
    const void* body = r.RawData().empty() ? static_cast<const void*>(&kEmpty) : r.RawData().data();
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body);
  }
  // Only the headers the request names: libcurl's own Accept and Expect are left out.
  t.headers = curl_slist_append(t.headers, "Accept:");
  t.headers = curl_slist_append(t.headers, "Expect:");
  for (const auto& [name, value] : r.Headers())
    t.headers = curl_slist_append(t.headers, (name + ": " + value).c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);

  transfers_.emplace(easy, std::move(transfer));
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
  KeepTicking();
}

void HTTPManager::KeepTicking() {
  auto& queue = os::MainQueue::Main();
  // One timer serves all transfers; a request started while others are running finds it live and
  // adds none.
  if (timer_ && queue.HasTimer(timer_)) return;
  // Each pump of the main queue (one a frame) advances the transfers.
  timer_ = queue.AddTimer(0.002, true, [this] { OnUpdate(); });
}

void HTTPManager::OnUpdate() {
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  std::vector<std::pair<void*, int>> done;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    // The result is copied out because the message does not survive the removal of its handle in
    // Finish.
    if (msg->msg == CURLMSG_DONE) done.emplace_back(msg->easy_handle, static_cast<int>(msg->data.result));
  }
  // Handlers may start new requests: finish after reading every message.
  for (auto [easy, result] : done) Finish(easy, result);
  // Checked after the handlers have run, so a request started by one of them keeps the timer
  // going.
  if (transfers_.empty() && timer_) {
    os::MainQueue::Main().InvalidateTimer(timer_);
    timer_ = 0;
  }
}

void HTTPManager::Finish(void* handle, int result) {
  auto it = transfers_.find(handle);
  if (it == transfers_.end()) return;
  // Taken out of the map before the handler runs, so the handler can start requests and
  // ActiveCount no longer includes this one.
  std::unique_ptr<Transfer> t = std::move(it->second);
  transfers_.erase(it);
  auto* easy = static_cast<CURL*>(handle);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);
  curl_easy_cleanup(easy);

  const auto code = static_cast<CURLcode>(result);
  // This tells only that the exchange completed: a 404 reply is also Finished, with 404 in
  // StatusCode.
  if (code == CURLE_OK) {
    HTTPResponse response{static_cast<int>(status), std::move(t->body)};
    // The response is a local, so the handler must copy or move whatever it wants to keep.
    t->request->Finish(HTTPRequestStates::Finished, &response, {});
    return;
  }
  std::string why = t->tooLarge ? "the reply is larger than " + std::to_string(t->maxBody) + " bytes"
                                : std::string(curl_easy_strerror(code));
  // After an oversized reply libcurl's own text would speak of a failed write, so it is added only
  // for other errors.
  if (!t->tooLarge && t->error[0]) why += std::string(": ") + t->error;
  t->request->Finish(code == CURLE_OPERATION_TIMEDOUT ? HTTPRequestStates::TimedOut : HTTPRequestStates::Error,
                     nullptr, std::move(why));
}

}  // namespace http
