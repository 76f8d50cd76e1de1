/*
 * Runs HTTP requests through libcurl, either blocking the caller or on a detached thread whose
 * events are posted to the main queue. Both ways build a Request first and end in Perform, which
 * drives one curl handle and reports through Hooks. A process-wide count and stop flag let the
 * exit code wait for transfers still under way. An asynchronous request shares an AsyncState with
 * its Network, so the thread never touches the Network itself, which may be destroyed earlier.
 */
#include "native/JXKuvKit/KuvLib/Network.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/os/Log.h"
#include "platform/os/MainQueue.h"

namespace kuv {
namespace {

// Transfers still running, so that the end of the process can stop them before the TLS
// library's own clean-up runs under them. Leaked on purpose: detached transfer threads may
// touch it while static objects are being destroyed.
struct Transfers {
  std::mutex mutex;
  std::condition_variable ended;
  // Guarded by mutex; the exit code waits for it to reach 0.
  int running = 0;
  // Atomic because transfers read it without taking the mutex.
  std::atomic<bool> stopping{false};
};

Transfers& Running() {
  static Transfers* t = new Transfers;
  return *t;
}

// libcurl is set up once, on the main thread, while the process starts (its global set-up is not
// thread-safe and sets up the TLS library, whose exit handler then runs after ours). At exit,
// the transfers still running are told to stop and given a bounded time to end; libcurl is
// cleaned up only when none is left.
struct GlobalSetUp {
  GlobalSetUp() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~GlobalSetUp() {
    auto& t = Running();
    // Set before the wait: running transfers see it in OnProgress and abort, and new ones give up
    // in Perform before they touch libcurl.
    t.stopping = true;
    std::unique_lock lock(t.mutex);
    if (t.ended.wait_for(lock, Network::kShutdownWait, [&] { return t.running == 0; }))
      curl_global_cleanup();
  }
};
const GlobalSetUp g_setUp;

// Counts a transfer for as long as the object lives. Perform declares it first, so it is destroyed
// last, after the curl handle has been cleaned up, and on the early returns too.
struct RunningTransfer {
  RunningTransfer() {
    std::lock_guard lock(Running().mutex);
    ++Running().running;
  }
  ~RunningTransfer() {
    auto& t = Running();
    {
      std::lock_guard lock(t.mutex);
      --t.running;
    }
    // Notifying after the unlock is sound because the Transfers object is never destroyed, even if
    // the waiter has already moved on.
    t.ended.notify_all();
  }
};

// code tells only whether the transfer itself worked: a 404 reply still has CURLE_OK, with the 404
// in status.
struct Outcome {
  CURLcode code = CURLE_OK;
  std::string error;
  long status = 0;  // 0 when no response arrived
  std::string effectiveUrl;
};

// Hooks of one transfer; every one runs on the transfer's thread.
struct Hooks {
  std::function<void(long status, const std::string& url)> response;
  std::function<void(std::string piece)> data;
  // Polled by OnProgress; true aborts the transfer. Like the other hooks it may be left empty.
  std::function<bool()> cancelled;
};

struct TransferContext {
  CURL* curl = nullptr;
  Hooks* hooks = nullptr;
  bool responded = false;
  std::string body;
  // Set when the caller of Perform wants the whole body. Only then do replies collect in body and
  // does kMaxReplyBytes apply; pieces passed to the data hook have no such limit.
  bool keepBody = false;
  bool tooLarge = false;
};

// Reports status and final address at most once. OnData calls it before the first piece, and
// Perform calls it again after success, so a reply without a body, such as a 204, is reported as
// well.
void Respond(TransferContext& t) {
  if (t.responded) return;
  t.responded = true;
  long status = 0;
  curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
  char* url = nullptr;
  curl_easy_getinfo(t.curl, CURLINFO_EFFECTIVE_URL, &url);
  if (t.hooks->response) t.hooks->response(status, url ? url : "");
}

std::size_t OnData(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<TransferContext*>(user);
  // libcurl takes any return value other than this count as a failed write and ends the transfer.
  const std::size_t n = size * count;
  Respond(t);
  if (t.keepBody) {
    // Checked before appending, so body never grows past the limit; a reply of exactly
    // kMaxReplyBytes still passes.
    if (t.body.size() + n > Network::kMaxReplyBytes) {
      t.tooLarge = true;
      return 0;  // ends the transfer
    }
    t.body.append(ptr, n);
  }
  // The piece is copied because libcurl's buffer is valid only during this call.
  if (t.hooks->data) t.hooks->data(std::string(ptr, n));
  return n;
}

// A nonzero return makes curl_easy_perform end with CURLE_ABORTED_BY_CALLBACK. libcurl also calls
// this while no data moves, so a stalled transfer can be cancelled too.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<TransferContext*>(user);
  if (Running().stopping) return 1;
  return t.hooks->cancelled && t.hooks->cancelled() ? 1 : 0;
}

// Blocks until the transfer ends. Once curl has run, body is filled even after a failure, possibly
// with part of a reply, so callers must look at the code first.
Outcome Perform(const Network::Request& request, Hooks& hooks, std::string* body) {
  const RunningTransfer running;
  Outcome out;
  // Read after the count was raised: a transfer that the exit code did not see counted is bound to
  // see the flag here, so none slips between the two.
  if (Running().stopping) {
    out.code = CURLE_ABORTED_BY_CALLBACK;
    out.error = "the process is ending";
    return out;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.code = CURLE_FAILED_INIT;
    out.error = curl_easy_strerror(out.code);
    return out;
  }
  TransferContext t;
  t.curl = curl;
  t.hooks = &hooks;
  t.keepBody = body != nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  curl_slist* headers = nullptr;
  for (const auto& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  // A body above 1 KiB would otherwise wait for a "100 Continue" that plain servers never send.
  headers = curl_slist_append(headers, "Expect:");

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  // Keeps libcurl from using signals for timeouts, which does not work with transfers on several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);  // a redirect loop ends long before the timeout
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  // Limits the whole transfer, not just the connection; 0 would mean no limit.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds) * 1000L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // libcurl calls OnProgress only with this switched to 0; without it neither cancellation nor the
  // stop at exit would work.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
  } else if (request.method != "GET") {
    // Replaces only the method word; for a PUT the body comes from the POST fields set below.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  if (request.method != "GET" && request.method != "DELETE") {
    // The explicit size lets a body contain zero bytes. libcurl does not copy the fields, so
    // request must outlive curl_easy_perform.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
  }

  out.code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &out.status);
  // A failed transfer is reported once, as its error: a response seen on the way (a refused
  // redirect's) must not count as a failure of its own.
  if (out.code == CURLE_OK) Respond(t);
  if (out.code != CURLE_OK)
    out.error = std::string(curl_easy_strerror(out.code)) + (errorBuffer[0] ? ": " : "") + errorBuffer;
  // Replaces the general write error, which the 0 returned by OnData produces, with the real
  // cause.
  if (t.tooLarge) {
    out.error = "reply larger than " + std::to_string(Network::kMaxReplyBytes) + " bytes";
    os::Log("request " + request.method + " " + request.url + " dropped: " + out.error);
  }
  if (body) *body = std::move(t.body);

  // libcurl uses the list without copying it, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return out;
}

std::string RequestText(const Network::Request& r) { return r.method + " " + r.url; }

// What a synchronous reply is logged as: its size, never its content.
std::string ReplyText(const std::optional<std::string>& body) {
  return body ? std::to_string(body->size()) + " bytes" : std::string("(null)");
}

}  // namespace

// Shared by the Network, the transfer thread and the queued events; the last holder frees it. The
// Network's destructor sets cancelled, the thread sets done.
struct Network::AsyncState {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
  NetworkDelegate* delegate = nullptr;
};

Network::Network() = default;

// Does not wait for the threads. Requests without a delegate are not cancelled and run on after
// the object is gone.
Network::~Network() {
  // Events of a delegate's request must not reach a delegate that may go away with us.
  for (auto& state : inFlight_)
    if (state->delegate) state->cancelled = true;
}

std::string Network::urlencode(std::string_view value) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size() * 3);
  // Works byte by byte: a space (0x20) becomes "%20" and the two UTF-8 bytes of "é" become
  // "%C3%A9". The unsigned type matters, since a negative char would index outside hex.
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// Only the values are escaped; names go in as they are and must already suit a query or form.
// Anything but an object gives an empty text.
std::string Network::getStringParams(const Dictionary& params) {
  std::string out;
  if (!params.is_object()) return out;
  for (const auto& [name, value] : params.items()) {
    if (!out.empty()) out.push_back('&');
    out += name;
    out.push_back('=');
    out += urlencode(JsonOperation::description(value));
  }
  return out;
}

Network::Request Network::_makeRequest(std::string_view url, std::string_view data,
                                       const std::string& method) {
  Request r;
  r.method = method;
  if (method == "GET" || method == "DELETE") {
    r.url = std::string(url) + "?" + std::string(data);
  } else {
    r.url = std::string(url);
    r.headers.push_back("Content-Length: " + std::to_string(data.size()));
    r.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    r.body = std::string(data);
  }
  os::Log("baseurl " + r.url);
  r.timeoutSeconds = timeout;
  return r;
}

// Differs from a plain POST only by the "gz: on" header. The data goes out as given, so any
// compression is up to the caller.
Network::Request Network::_makeRequestGz(std::string_view url, std::string_view data) {
  Request r;
  r.method = "POST";
  r.url = std::string(url);
  r.headers.push_back("Content-Length: " + std::to_string(data.size()));
  r.headers.push_back("Content-Type: application/x-www-form-urlencoded");
  r.headers.push_back("gz: on");
  r.body = std::string(data);
  os::Log("baseurl " + r.url);
  r.timeoutSeconds = timeout;
  return r;
}

std::optional<std::string> Network::_sendSyncRequest(const Request& request) {
  os::Log("request:" + RequestText(request) + " (" + std::to_string(request.body.size()) +
          " bytes)");
  Hooks hooks;
  hooks.cancelled = cancelled;
  std::string body;
  const Outcome out = Perform(request, hooks, &body);
  if (out.code != CURLE_OK) return std::nullopt;
  // Transport errors and statuses outside 200 to 299 both answer nullopt, while a successful reply
  // without content answers an empty string.
  if (out.status < 200 || out.status > 299) return std::nullopt;
  os::Log("__sendSyncRequest ret statusCode=" + std::to_string(out.status));
  return body;
}

std::optional<std::string> Network::_sendSyncRequest(std::string_view url, std::string_view data,
                                                     const std::string& method) {
  return _sendSyncRequest(_makeRequest(url, data, method));
}

std::optional<std::string> Network::sendRequestSyncGet(std::string_view url, std::string_view data) {
  return _sendSyncRequest(url, data, "GET");
}

std::optional<std::string> Network::sendRequestSyncPost(std::string_view url, std::string_view data) {
  auto body = _sendSyncRequest(url, data, "POST");
  os::Log("responseData=" + ReplyText(body));
  return body;
}

bool Network::sendRequestSyncUgzPost(std::string_view url, std::string_view data) {
  auto body = _sendSyncRequest(url, data, "POST");
  os::Log("responseData=" + ReplyText(body));
  return body.has_value();
}

bool Network::sendRequestSyncGzPost(std::string_view url, std::string_view data) {
  auto body = _sendSyncRequest(_makeRequestGz(url, data));
  os::Log("responseData=" + ReplyText(body));
  return body.has_value();
}

// Once a delegate is set, every further asynchronous send on this object is refused, even with the
// same delegate or none. A null delegate sets nothing, so such sends can be repeated.
bool Network::_setDelegate(NetworkDelegate* d) {
  if (delegate) return false;
  delegate = d;
  return true;
}

// true means only that the request was started; its outcome reaches the delegate later. false
// means the delegate was refused and nothing was sent.
bool Network::_sendRequest(std::string_view url, std::string_view data, const std::string& method,
                           NetworkDelegate* delegateObj) {
  if (!_setDelegate(delegateObj)) return false;
  Request request = _makeRequest(url, data, method);

  // Forget requests that have ended.
  std::erase_if(inFlight_, [](const auto& s) { return s->done.load(); });
  auto state = std::make_shared<AsyncState>();
  state->delegate = delegateObj;
  inFlight_.push_back(state);

  // The thread owns request and a share of state, so the body handed to libcurl stays valid until
  // the transfer ends.
  std::thread([state, request = std::move(request)] {
    auto& main = os::MainQueue::Main();
    // Each event reaches the delegate on the main queue unless the owner went away meanwhile.
    auto post = [&main, state](std::function<void(NetworkDelegate&)> event) {
      // cancelled is tested when the event runs, not when it is queued, so events already waiting
      // are dropped too.
      main.Async([state, event = std::move(event)] {
        if (!state->cancelled && state->delegate) event(*state->delegate);
      });
    };
    Hooks hooks;
    hooks.cancelled = [&state] { return state->cancelled.load(); };
    // Any status but 200 also raises onError with a null error, and the transfer goes on: a
    // complete 404 gives statusChange, onError(nullptr), its data if any, and then
    // didFinishLoading.
    hooks.response = [&post](long status, const std::string& finalUrl) {
      post([status, finalUrl](NetworkDelegate& d) {
        d.statusChange(HttpResponse{status, finalUrl});
        if (status != 200) d.onError(nullptr);
      });
    };
    hooks.data = [&post](std::string piece) {
      post([piece = std::move(piece)](NetworkDelegate& d) { d.callback(piece); });
    };
    const Outcome out = Perform(request, hooks, nullptr);
    if (out.code == CURLE_OK) {
      post([](NetworkDelegate& d) { d.didFinishLoading(); });
    } else {
      // The event holds its own copy of the error, so the pointer given to onError is valid only
      // during that call.
      NetworkError error{static_cast<int>(out.code), out.error};
      post([error](NetworkDelegate& d) { d.onError(&error); });
    }
    state->done = true;
  }).detach();
  return true;
}

// The String calls send data as given, so the caller escapes it; the calls that take a Dictionary
// escape the values through getStringParams.
bool Network::sendRequestStringGet(std::string_view url, std::string_view data, NetworkDelegate* d) {
  return _sendRequest(url, data, "GET", d);
}

bool Network::sendRequestStringPost(std::string_view url, std::string_view data, NetworkDelegate* d) {
  return _sendRequest(url, data, "POST", d);
}

// _makeRequest treats PUT like POST, so data travels as a form body and not in the address.
bool Network::sendRequestStringPut(std::string_view url, std::string_view data, NetworkDelegate* d) {
  return _sendRequest(url, data, "PUT", d);
}

bool Network::sendRequestGet(std::string_view url, const Dictionary& params, NetworkDelegate* d) {
  const std::string data = getStringParams(params);
  os::Log("stringData " + data);
  return _sendRequest(url, data, "GET", d);
}

bool Network::sendRequestPost(std::string_view url, const Dictionary& params, NetworkDelegate* d) {
  return _sendRequest(url, getStringParams(params), "POST", d);
}

}  // namespace kuv
