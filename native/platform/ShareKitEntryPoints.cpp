/*
 * Forwards C calls to the shared JXShareKitProxy once their texts are known not to be null, since
 * the proxy takes std::string, which must not be built from a null pointer.
 */
#include "native/platform/ShareKitEntryPoints.h"

#include "native/platform/JXShareKitProxy.h"
#include "platform/os/Log.h"

using jxnative::JXShareKitProxy;

extern "C" {

void ShareKitShareImage(const char* imagePath, int scene) {
  if (!imagePath) {
    os::Log("ShareKitShareImage: the image path is null; nothing shared");
    return;
  }
  JXShareKitProxy::sharedManager().shareImage(imagePath, scene);
}

void ShareKitShareAppContent(const char* title, const char* description, const char* imagePath, const char* url,
                             int scene) {
  // One null refuses the whole message; empty texts are passed on as they are.
  if (!title || !description || !imagePath || !url) {
    os::Log("ShareKitShareAppContent: a text argument is null; nothing shared");
    return;
  }
  JXShareKitProxy::sharedManager().shareAppContent(title, description, imagePath, url, scene);
}

}  // extern "C"
