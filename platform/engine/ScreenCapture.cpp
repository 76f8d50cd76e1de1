/*
 * Queues screenshot names and passes them to the attached capturer when the engine runs its
 * systems. The first request under an engine also adds WritePending to that engine's systems. The
 * state is global and has no lock, so calls must not overlap across threads.
 */
#include "platform/engine/ScreenCapture.h"

#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace engine {
namespace {

// Not owned: it must be detached before it is destroyed.
ScreenCapturer* g_capturer = nullptr;
std::vector<std::string> g_pending;
// The engine whose frame loop writes the requests (a system is added once per engine).
Engine* g_registeredWith = nullptr;

}  // namespace

void ScreenCapture::Attach(ScreenCapturer* capturer) { g_capturer = capturer; }

void ScreenCapture::Detach(ScreenCapturer* capturer) {
  // A late Detach by a replaced capturer leaves the newer one attached.
  if (g_capturer == capturer) g_capturer = nullptr;
}

void ScreenCapture::CaptureScreenshot(const std::string& fileName) {
  const std::filesystem::path name(fileName);
  if (fileName.empty() || name.has_parent_path() || fileName == "." || fileName == "..") {
    Debug::LogWarning("CaptureScreenshot: '" + fileName + "' is not a plain file name; nothing captured");
    return;
  }
  g_pending.push_back(fileName);
  Engine& engine = Engine::Current();
  if (g_registeredWith != &engine) {
    g_registeredWith = &engine;
    engine.AddSystem([](float) { WritePending(); });
  }
}

void ScreenCapture::WritePending() {
  if (g_pending.empty()) return;
  std::vector<std::string> names;
  // Swapped out first, so that a request made during Capture waits for a later run.
  names.swap(g_pending);
  for (const std::string& name : names) {
    if (!g_capturer) {
      Debug::LogWarning("CaptureScreenshot: nothing draws frames here; " + name + " not written");
      continue;
    }
    g_capturer->Capture(std::filesystem::path(Application::persistentDataPath()) / name);
  }
}

}  // namespace engine
