/*
 * Answers each request on the spot, before the call returns, and keeps no state; an empty
 * completion is simply skipped.
 */
#include "platform/os/ScreenRecorder.h"

namespace os {

ScreenRecorder& ScreenRecorder::Shared() {
  static ScreenRecorder recorder;
  return recorder;
}

void ScreenRecorder::StartRecording(bool, const std::function<void(const std::string&)>& done) {
  if (done) done("screen recording is not available on this device");
}

void ScreenRecorder::DiscardRecording(const std::function<void()>& done) {
  if (done) done();
}

}  // namespace os
