#pragma once
// The messaging app's open SDK as this system uses it: registration by application id, sending a
// media message (a picture or an application-content message) to a scene, and handing back the
// URLs the messaging app opens the application with. Nothing leaves the desktop: every sent
// message is recorded in the outbox ("wechat": the scene, the texts, the picture as "image.jpg",
// the thumbnail as "thumb.png", the link and the size of the file data) and logged.
#include <memory>
#include <optional>
#include <string>

#include "platform/os/Image.h"

namespace wx {

class WXMediaObject {
 public:
  virtual ~WXMediaObject() = default;
};

class WXImageObject : public WXMediaObject {
 public:
  static std::shared_ptr<WXImageObject> object() { return std::make_shared<WXImageObject>(); }
  std::string imageData;  // encoded picture bytes
};

class WXAppExtendObject : public WXMediaObject {
 public:
  static std::shared_ptr<WXAppExtendObject> object() { return std::make_shared<WXAppExtendObject>(); }
  std::string url;
  std::string fileData;
};

class WXMediaMessage {
 public:
  static std::shared_ptr<WXMediaMessage> message() { return std::make_shared<WXMediaMessage>(); }
  void setTitle(std::string t) { title = std::move(t); }
  void setDescription(std::string d) { description = std::move(d); }
  void setThumbImage(std::optional<os::Image> image) { thumbImage = std::move(image); }
  void setMediaObject(std::shared_ptr<WXMediaObject> object) { mediaObject = std::move(object); }

  std::string title, description;
  std::optional<os::Image> thumbImage;
  std::shared_ptr<WXMediaObject> mediaObject;
};

struct BaseReq {};
struct BaseResp {};

struct SendMessageToWXReq : BaseReq {
  bool bText = false;
  std::shared_ptr<WXMediaMessage> message;
  int scene = 0;  // 0 chat, 1 timeline, 2 favourites
};

class WXApiDelegate {
 public:
  virtual ~WXApiDelegate() = default;
  virtual void onReq(const BaseReq& req) = 0;
  virtual void onResp(const BaseResp& resp) = 0;
};

class WXApi {
 public:
  // False (logged) for an empty id.
  static bool registerApp(const std::string& appId);
  // False when nothing is registered or the request carries no message; else recorded.
  static bool sendReq(const SendMessageToWXReq& req);
  // True for a URL of the registered application's scheme ("<app id>://...").
  static bool handleOpenURL(const std::string& url, WXApiDelegate* delegate);

  static std::string registeredAppId();
  static void ResetForTests();
};

}  // namespace wx
