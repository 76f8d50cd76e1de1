#include "platform/os/Log.h"

#include <cstdio>
#include <mutex>

namespace os {
namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

LogSink& Sink() {
  static LogSink sink;
  return sink;
}

}  // namespace

void Log(std::string_view line) {
  std::lock_guard lock(LogMutex());
  if (Sink()) {
    Sink()(line);
    return;
  }
  // In the program's one voice on stderr (see engine::Debug).
  std::fprintf(stderr, "tapclimb: %.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

void SetLogSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  Sink() = std::move(sink);
}

}  // namespace os
