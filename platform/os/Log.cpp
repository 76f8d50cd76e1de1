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
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void SetLogSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  Sink() = std::move(sink);
}

}  // namespace os
