/*
 * Holds one application id for the whole process and turns a send request into JSON fields plus
 * attachments for the outbox. registerApp has to come first, since sendReq and handleOpenURL
 * return false while the id is empty. A mutex guards the id, and both work on their own copy of
 * it.
 */
#include "platform/wechat/WXApi.h"

#include <algorithm>
#include <mutex>

#include "platform/os/Log.h"
#include "platform/os/Outbox.h"

namespace wx {
namespace {

std::mutex g_mutex;
std::string g_appId;

}  // namespace

bool WXApi::registerApp(const std::string& appId) {
  if (appId.empty()) {
    os::Log("WXApi: registerApp refused an empty application id");
    return false;
  }
  std::lock_guard lock(g_mutex);
  g_appId = appId;
  os::Log("WXApi: registered application " + appId);
  return true;
}

std::string WXApi::registeredAppId() {
  std::lock_guard lock(g_mutex);
  return g_appId;
}

void WXApi::ResetForTests() {
  std::lock_guard lock(g_mutex);
  g_appId.clear();
}

bool WXApi::sendReq(const SendMessageToWXReq& req) {
  // The lock is released once the id is copied, so encoding and recording below don't hold up
  // registration.
  const std::string appId = registeredAppId();
  if (appId.empty()) {
    os::Log("WXApi: sendReq before registerApp; nothing sent");
    return false;
  }
  if (!req.message) {
    os::Log("WXApi: sendReq without a message; nothing sent");
    return false;
  }
  const WXMediaMessage& m = *req.message;
  nlohmann::json fields = {{"app_id", appId},      {"scene", req.scene},
                           {"text_only", req.bText}, {"title", m.title},
                           {"description", m.description}};
  std::vector<os::Outbox::Attachment> attachments;
  if (m.thumbImage) {
    fields["thumb"] = "thumb.png";
    fields["thumb_size"] = {m.thumbImage->width(), m.thumbImage->height()};
    attachments.push_back({"thumb.png", m.thumbImage->EncodePng()});
  }
  if (auto* image = dynamic_cast<const WXImageObject*>(m.mediaObject.get())) {
    fields["media"] = "image";
    // The size is recorded even when it is 0; the attachment and its field need at least one byte.
    fields["image_bytes"] = image->imageData.size();
    if (!image->imageData.empty()) {
      fields["image"] = "image.jpg";
      attachments.push_back({"image.jpg", image->imageData});
    }
  } else if (auto* app = dynamic_cast<const WXAppExtendObject*>(m.mediaObject.get())) {
    fields["media"] = "app-content";
    fields["url"] = app->url;
    fields["file_data_bytes"] = app->fileData.size();
    // all_of is true for an empty range, so empty file data records size 0 and true here.
    fields["file_data_all_zero"] =
        std::all_of(app->fileData.begin(), app->fileData.end(), [](char c) { return c == 0; });
  } else {
    fields["media"] = nullptr;
  }
  return !os::Outbox::Record("wechat", fields, attachments).empty();
}

bool WXApi::handleOpenURL(const std::string& url, WXApiDelegate*) {
  const std::string appId = registeredAppId();
  const bool ours = !appId.empty() && url.rfind(appId + "://", 0) == 0;
  os::Log(ours ? std::string("WXApi: handled an open URL")
               : "WXApi: not an open URL of this application: " + url.substr(0, 200));
  return ours;
}

}  // namespace wx
