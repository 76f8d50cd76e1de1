#pragma once
// The phone's screen recorder. The desktop records nothing: the recorder reports itself
// unavailable and never recording, as a device without screen recording does, and a start is
// answered with an error.
#include <functional>
#include <string>

namespace os {

class ScreenRecorder {
 public:
  static ScreenRecorder& Shared();
  bool available() const { return false; }
  bool recording() const { return false; }
  // The completion gets an error text, empty on success.
  void StartRecording(bool microphoneEnabled, const std::function<void(const std::string& error)>& done);
  void DiscardRecording(const std::function<void()>& done);
};

}  // namespace os
