#pragma once
// The native share proxy of the messaging app: registers the application with the app's SDK,
// sends a picture or an application-content message to one of its scenes (the scene number
// passes through unchanged), and hands the URLs the app opens this application with back to the
// SDK. The managed ImageShare reaches it through ShareKitEntryPoints.h; the launch hooks call
// registerWeChatApp and handleOpenURL. Main thread only.
#include <string>

#include "platform/os/Image.h"
#include "platform/wechat/WXApi.h"

namespace jxnative {

class JXShareKitProxy : private wx::WXApiDelegate {
 public:
  static constexpr const char* kDefaultShareImage = "default_image_to_share.png";
  static constexpr double kThumbnailSide = 480;
  static constexpr std::size_t kAppFileDataBytes = 102400;

  static JXShareKitProxy& sharedManager();

  void registerWeChatApp(const std::string& appId);
  bool handleOpenURL(const std::string& url);
  // A picture that cannot be read still sends a message, without image data.
  void shareImage(const std::string& imagePath, int sceneType);
  // A missing picture gives the bundle's default one as the thumbnail.
  void shareAppContent(const std::string& title, const std::string& description, const std::string& imagePath,
                       const std::string& url, int sceneType);
  // At most 480 on the longer side; never enlarged.
  static os::Image compressImage(const os::Image& image);

 private:
  JXShareKitProxy() = default;
  void onReq(const wx::BaseReq&) override {}
  void onResp(const wx::BaseResp&) override {}
};

}  // namespace jxnative
