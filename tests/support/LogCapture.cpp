/*
 * Copies lines from the log sink into a vector, with one mutex guarding both the sink's writes and
 * the queries.
 */
#include "tests/support/LogCapture.h"

#include "platform/os/Log.h"

namespace tc::test {

LogCapture::LogCapture() {
  os::SetLogSink([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  });
}

// The installed lambda holds `this`, so an empty sink must replace it before the members go away.
LogCapture::~LogCapture() { os::SetLogSink({}); }

std::vector<std::string> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(std::string_view line) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& l : lines_) n += l == line;
  return n;
}

int LogCapture::CountContaining(std::string_view part) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& l : lines_) n += l.find(part) != std::string::npos;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace tc::test
