#include "platform/engine/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <mutex>

namespace engine {
namespace {

struct Sink {
  std::mutex mutex;
  std::vector<LogEntry> entries;
  bool echo = true;
  // Plain log lines are the game's diary; only warnings and errors reach stderr unless asked.
  bool echoLog = [] {
    const char* v = std::getenv("TAPCLIMB_VERBOSE");
    return v && *v && std::string_view(v) != "0";
  }();
};

Sink& sink() {
  static Sink s;
  return s;
}

void Write(LogType type, std::string_view text) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // Bounded so that a long headless run cannot grow without end.
  if (s.entries.size() >= 10000) s.entries.erase(s.entries.begin(), s.entries.begin() + 5000);
  s.entries.push_back({type, std::string(text)});
  if (s.echo && (type != LogType::Log || s.echoLog)) {
    // One voice on stderr, the program's own lines included: "tapclimb: warning: ...".
    const char* prefix = type == LogType::Error     ? "tapclimb: error: "
                         : type == LogType::Warning ? "tapclimb: warning: "
                                                    : "tapclimb: ";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
  }
}

}  // namespace

void Debug::Log(std::string_view text) { Write(LogType::Log, text); }
void Debug::LogWarning(std::string_view text) { Write(LogType::Warning, text); }
void Debug::LogError(std::string_view text) { Write(LogType::Error, text); }

std::vector<LogEntry> Debug::Captured() {
  std::lock_guard lock(sink().mutex);
  return sink().entries;
}

void Debug::ClearCaptured() {
  std::lock_guard lock(sink().mutex);
  sink().entries.clear();
}

void Debug::SetEcho(bool echo) {
  std::lock_guard lock(sink().mutex);
  sink().echo = echo;
}

bool Debug::Contains(std::string_view fragment) {
  std::lock_guard lock(sink().mutex);
  for (auto& e : sink().entries)
    if (e.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace engine
