#pragma once
#include <string>

namespace jx {

// What ImageShare asks of the platform: hand a picture file or an application-content message
// to the messaging app's scene.
class ImageSharePlatform {
 public:
  virtual ~ImageSharePlatform() = default;
  virtual void ShareImage(const std::string& imagePath, int scene) = 0;
  virtual void ShareAppContent(const std::string& title, const std::string& description,
                               const std::string& imagePath, const std::string& url, int scene) = 0;
};

}  // namespace jx
