#include "platform/os/Log.h"

#include <cstdio>
#include <cstdlib>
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

bool Verbose() {
  static const bool verbose = [] {
    const char* v = std::getenv("TAPCLIMB_VERBOSE");
    return v && *v && std::string_view(v) != "0";
  }();
  return verbose;
}

void Write(std::string_view line, bool warning) {
  std::lock_guard lock(LogMutex());
  if (Sink()) {
    Sink()(line);
    return;
  }
  if (!warning && !Verbose()) return;
  // In the program's one voice on stderr (see engine::Debug).
  std::fprintf(stderr, "tapclimb: %s%.*s\n", warning ? "warning: " : "", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
}

}  // namespace

void Log(std::string_view line) { Write(line, false); }
void LogWarning(std::string_view line) { Write(line, true); }

void SetLogSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  Sink() = std::move(sink);
}

}  // namespace os
