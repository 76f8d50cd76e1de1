#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace os {

// The system log (what NSLog wrote to on the phone). A sink, when set, receives every line (tests
// set one to read them). Without one, plain lines are the services' diary and reach stderr only
// with TAPCLIMB_VERBOSE set, as the game's own debug log does; warnings (a file that cannot be
// read, a damaged file set aside, a refused input) always do. Thread-safe: the analytics worker
// logs too.
using LogSink = std::function<void(std::string_view line)>;

void Log(std::string_view line);
void LogWarning(std::string_view line);
// Replaces the sink; an empty sink restores stderr.
void SetLogSink(LogSink sink);

}  // namespace os
