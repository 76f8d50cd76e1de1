/*
 * Builds messages for the messaging app's SDK and sends them, returning no result to the caller.
 * Both share methods fill a media object, wrap it in a message and put that in a request; the
 * app-content path also shrinks its thumbnail with compressImage. Incoming URLs go to the SDK with
 * this object as the delegate, whose handlers are empty.
 */
#include "native/platform/JXShareKitProxy.h"

#include <algorithm>
#include <cmath>

namespace jxnative {

JXShareKitProxy& JXShareKitProxy::sharedManager() {
  static JXShareKitProxy* instance = new JXShareKitProxy();  // lives for the process
  return *instance;
}

void JXShareKitProxy::registerWeChatApp(const std::string& appId) { wx::WXApi::registerApp(appId); }

bool JXShareKitProxy::handleOpenURL(const std::string& url) { return wx::WXApi::handleOpenURL(url, this); }

void JXShareKitProxy::shareImage(const std::string& imagePath, int sceneType) {
  auto imageObject = wx::WXImageObject::object();
  if (auto image = os::Image::FromFile(imagePath)) imageObject->imageData = image->EncodeJpeg(100);
  auto message = wx::WXMediaMessage::message();
  message->setMediaObject(imageObject);
  wx::SendMessageToWXReq req;
  req.bText = false;
  req.message = message;
  req.scene = sceneType;
  wx::WXApi::sendReq(req);
}

void JXShareKitProxy::shareAppContent(const std::string& title, const std::string& description,
                                      const std::string& imagePath, const std::string& url, int sceneType) {
  auto message = wx::WXMediaMessage::message();
  message->setTitle(title);
  message->setDescription(description);
  std::optional<os::Image> picture = os::Image::FromFile(imagePath);
  if (!picture) picture = os::Image::Named(kDefaultShareImage);
  if (picture) message->setThumbImage(compressImage(*picture));
  auto app = wx::WXAppExtendObject::object();
  app->url = url;
  // Zero filler of a fixed size, whatever the arguments are.
  app->fileData.assign(kAppFileDataBytes, '\0');
  message->setMediaObject(app);
  wx::SendMessageToWXReq req;
  req.bText = false;
  req.message = message;
  req.scene = sceneType;
  wx::WXApi::sendReq(req);
}

os::Image JXShareKitProxy::compressImage(const os::Image& image) {
  const int longer = std::max(image.width(), image.height());
  if (longer <= 0) return image;
  // kThumbnailSide is a double, so this is no integer division: a 1200 x 800 picture gives 0.4 and
  // comes out as 480 x 320.
  const float ratio = static_cast<float>(kThumbnailSide / longer);
  if (ratio >= 1) return image;
  // The short side of a very thin picture could round to 0: 2000 x 1 gives 0.24, which is raised
  // to 1.
  const int w = std::max(1, static_cast<int>(std::lround(image.width() * ratio)));
  const int h = std::max(1, static_cast<int>(std::lround(image.height() * ratio)));
  return image.Resized(w, h);
}

}  // namespace jxnative
