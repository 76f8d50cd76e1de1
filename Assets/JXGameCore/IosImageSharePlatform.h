#pragma once
#include "Assets/JXGameCore/ImageSharePlatform.h"

namespace jx {

// The phone's platform object: the C entry points of the messaging app's share proxy, texts as
// zero-terminated UTF-8, the scene as a 32-bit integer.
class IosImageSharePlatform : public ImageSharePlatform {
 public:
  void ShareImage(const std::string& imagePath, int scene) override;
  void ShareAppContent(const std::string& title, const std::string& description, const std::string& imagePath,
                       const std::string& url, int scene) override;
};

}  // namespace jx
