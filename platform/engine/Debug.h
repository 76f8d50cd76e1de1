#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Log, Warning, Error };

struct LogEntry {
  LogType type;
  std::string text;
};

// The engine's log: every line goes to stderr and to a sink that tests read. Thread-safe.
struct Debug {
  static void Log(std::string_view text);
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  static std::vector<LogEntry> Captured();
  static void ClearCaptured();
  // Tests may silence stderr; the sink keeps recording.
  static void SetEcho(bool echo);
  static bool Contains(std::string_view fragment);
};

}  // namespace engine
