#include "platform/engine/Debug.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <mutex>

namespace engine {
namespace {

// The kept lines, oldest first, with their texts end to end in one buffer: logging allocates
// only while the buffer and the list grow to their working size, never once a run is steady.
struct Line {
  LogType type;
  size_t offset;  // into Sink::text
  size_t length;
};

struct Sink {
  std::mutex mutex;
  std::vector<Line> lines;
  std::string text;
  std::string_view TextOf(const Line& l) const { return std::string_view(text).substr(l.offset, l.length); }
  bool echo = true;
  // Plain log lines are the game's diary; only warnings and errors reach stderr unless asked.
  bool echoLog = [] {
    const char* v = std::getenv("TAPCLIMB_VERBOSE");
    return v && *v && std::string_view(v) != "0";
  }();
};

constexpr size_t kFirstLines = 1024;

Sink& sink() {
  static Sink s;
  return s;
}

void Write(LogType type, std::string_view text) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // Bounded so that a long headless run cannot grow without end.
  if (s.lines.size() >= 10000) {
    const size_t dropped = s.lines[5000].offset;
    s.text.erase(0, dropped);
    s.lines.erase(s.lines.begin(), s.lines.begin() + 5000);
    for (Line& l : s.lines) l.offset -= dropped;
  }
  if (s.lines.capacity() == 0) {
    // The room of a round's lines at once, so that the first rounds do not grow it line by line;
    // a long run still grows it towards the bound.
    s.lines.reserve(kFirstLines);
    s.text.reserve(kFirstLines * 32);
  }
  s.lines.push_back({type, s.text.size(), text.size()});
  s.text.append(text);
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
  const Sink& s = sink();
  std::vector<LogEntry> out;
  out.reserve(s.lines.size());
  for (const Line& l : s.lines) out.push_back({l.type, std::string(s.TextOf(l))});
  return out;
}

void Debug::ClearCaptured() {
  std::lock_guard lock(sink().mutex);
  sink().lines.clear();
  sink().text.clear();
}

void Debug::SetEcho(bool echo) {
  std::lock_guard lock(sink().mutex);
  sink().echo = echo;
}

bool Debug::Contains(std::string_view fragment) {
  std::lock_guard lock(sink().mutex);
  const Sink& s = sink();
  for (const Line& l : s.lines)
    if (s.TextOf(l).find(fragment) != std::string_view::npos) return true;
  return false;
}

}  // namespace engine
