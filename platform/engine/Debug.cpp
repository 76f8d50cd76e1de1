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

// The most lines kept: at the bound the oldest half goes.
constexpr size_t kMostLines = 10000;
// The room of the text of that many lines of the game's length (its diary's lines are some 45
// characters); longer lines still grow it.
constexpr size_t kLineRoom = 48;

Sink& sink() {
  static Sink s;
  return s;
}

void Write(LogType type, std::string_view text) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  // Bounded so that a long headless run cannot grow without end.
  if (s.lines.size() >= kMostLines) {
    const size_t dropped = s.lines[kMostLines / 2].offset;
    s.text.erase(0, dropped);
    s.lines.erase(s.lines.begin(), s.lines.begin() + kMostLines / 2);
    for (Line& l : s.lines) l.offset -= dropped;
  }
  if (s.lines.capacity() == 0) {
    // The room of the bound at once (some 700 KiB, its pages touched only as lines come), so that
    // a long run's log reaches its bound without growing in a frame of play.
    s.lines.reserve(kMostLines);
    s.text.reserve(kMostLines * kLineRoom);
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
