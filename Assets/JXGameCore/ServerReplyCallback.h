#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Assets/JXGameCore/Codecs/Value.h"

namespace jx {

// A callback that may hold several targets, called in the order in which they were added. Calling
// one without targets does nothing; a target added while the callback runs is first called the
// next time.
template <class... Args>
class ServerDelegate {
 public:
  using Target = std::function<void(Args...)>;

  ServerDelegate() = default;
  // From one target (a lambda), so that a callback can be passed as it is written.
  template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                              !std::is_same_v<std::decay_t<F>, ServerDelegate>>>
  ServerDelegate(F&& target) {  // NOLINT: implicit on purpose
    Add(std::forward<F>(target));
  }

  void Add(Target target) {
    if (target) targets_.push_back(std::move(target));
  }
  explicit operator bool() const { return !targets_.empty(); }

  void operator()(Args... args) const {
    const std::vector<Target> targets = targets_;
    for (const Target& t : targets) t(args...);
  }

 private:
  std::vector<Target> targets_;
};

// The outcome of one request: a status code and the reply (or results) as JSON text.
using ServerReplyCallback = ServerDelegate<int32_t, const std::string&>;
// Every successful command result: its command name and data map (a Map, or null).
using ServerReplyListener = ServerDelegate<const std::string&, const Value&>;
// The handler of one command: its data map (a Map, or null).
using ServerCommandHandler = ServerDelegate<const Value&>;

}  // namespace jx
