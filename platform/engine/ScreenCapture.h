#pragma once
// Screenshots the game asks for, as the engine's Application.CaptureScreenshot: the file is
// written under the persistent data folder at the end of the frame, by whatever can draw the
// frame (the window's front end attaches a capturer). Without a capturer the request is logged
// and dropped, and no file appears.
#include <filesystem>
#include <string>

namespace engine {

class ScreenCapturer {
 public:
  virtual ~ScreenCapturer() = default;
  // Draws the current frame into a PNG at that path; false (logged) on failure.
  virtual bool Capture(const std::filesystem::path& path) = 0;
};

struct ScreenCapture {
  // A plain file name; anything with a folder in it is refused.
  static void CaptureScreenshot(const std::string& fileName);
  static void Attach(ScreenCapturer* capturer);
  static void Detach(ScreenCapturer* capturer);
  // Writes the requests of this frame; the engine's per-frame systems run it.
  static void WritePending();
};

}  // namespace engine
