#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace os {

// The system log (what NSLog wrote to on the phone). Every line goes to stderr unless a sink is
// set; tests set one to read the lines. Thread-safe: the analytics worker logs too.
using LogSink = std::function<void(std::string_view line)>;

void Log(std::string_view line);
// Replaces the sink; an empty sink restores stderr.
void SetLogSink(LogSink sink);

}  // namespace os
