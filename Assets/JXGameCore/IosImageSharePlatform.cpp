/*
 * Passes texts and scene numbers on to the share proxy's C functions; the c_str pointers stay
 * valid for the call because the caller's strings outlive it.
 */
#include "Assets/JXGameCore/IosImageSharePlatform.h"

#include "native/platform/ShareKitEntryPoints.h"

namespace jx {

void IosImageSharePlatform::ShareImage(const std::string& imagePath, int scene) {
  ShareKitShareImage(imagePath.c_str(), scene);
}

void IosImageSharePlatform::ShareAppContent(const std::string& title, const std::string& description,
                                            const std::string& imagePath, const std::string& url, int scene) {
  ShareKitShareAppContent(title.c_str(), description.c_str(), imagePath.c_str(), url.c_str(), scene);
}

}  // namespace jx
