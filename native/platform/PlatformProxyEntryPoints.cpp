/*
 * Gives C callers access to the shared JXIOSPlatformProxy. Entry points with text arguments pass
 * them through Given first, because the proxy's methods take std::string, which must not be built
 * from a null pointer; a refused call returns with nothing done. The others forward directly.
 */
#include "native/platform/PlatformProxyEntryPoints.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "native/platform/JXIOSPlatformProxy.h"
#include "platform/os/Log.h"

using jxnative::JXIOSPlatformProxy;

namespace {

// Stops at the first null; the log line names the entry point, not the argument. An empty text
// counts as given.
bool Given(const char* entry, std::initializer_list<const char*> texts) {
  for (const char* t : texts)
    if (!t) {
      os::Log(std::string(entry) + ": a text argument is null; nothing done");
      return false;
    }
  return true;
}

}  // namespace

extern "C" {

void PlatformShare(const char* text, const char* imagePath, const char* url) {
  if (!Given("PlatformShare", {text, imagePath, url})) return;
  JXIOSPlatformProxy::sharedManager().share(text, imagePath, url);
}

void PlatformOpenApp(const char* identifier, bool isInAppOpen) {
  if (!Given("PlatformOpenApp", {identifier})) return;
  JXIOSPlatformProxy::sharedManager().openAppWithIdentifier(identifier, isInAppOpen);
}

void PlatformRegistNotificationSettings() { JXIOSPlatformProxy::sharedManager().registNotificationSettings(); }

void PlatformShowDialog(const char* title, const char* message, const char* cancel, const char* other1,
                        const char* other2, const char* gameObjectName) {
  // A caller with fewer buttons therefore passes empty labels, not nulls.
  if (!Given("PlatformShowDialog", {title, message, cancel, other1, other2, gameObjectName})) return;
  JXIOSPlatformProxy::sharedManager().showDialog(title, message, cancel, other1, other2, gameObjectName);
}

void PlatformStartRecording() { JXIOSPlatformProxy::sharedManager().startRecording(); }
void PlatformStopRecording() { JXIOSPlatformProxy::sharedManager().stopRecording(); }
void PlatformDisplayRecordingContent() { JXIOSPlatformProxy::sharedManager().displayRecordingContent(); }
bool PlatformIsRecordingAvailable() { return JXIOSPlatformProxy::sharedManager().isRecordingAvailable(); }

char* PlatformGetCurrentLanguage() {
  const std::string language = JXIOSPlatformProxy::sharedManager().getCurrentLanguage();
  // The extra byte holds the terminator, which is copied along with the text: "en-US" takes 6
  // bytes.
  char* copy = static_cast<char*>(std::malloc(language.size() + 1));
  // Running out of memory is reported as null, so the caller has to check before reading.
  if (!copy) return nullptr;
  std::memcpy(copy, language.c_str(), language.size() + 1);
  return copy;
}

}  // extern "C"
