#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tc::test {

// Collects every line of the system log while it lives (from any thread), then restores the
// default sink.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines() const;
  // How many lines equal `line`, or hold `part` somewhere.
  int Count(std::string_view line) const;
  int CountContaining(std::string_view part) const;
  bool Contains(std::string_view part) const { return CountContaining(part) > 0; }
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace tc::test
