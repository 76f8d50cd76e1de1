/*
 * Carries out the game's platform requests through the os layer, from one process-wide object. A
 * dialog is answered later than it is asked: the pressed button's index goes from the alert's
 * delegate call through sendMessageToUnity to the object whose name showDialog stored. The other
 * state kept between calls is the tablet's share popover.
 */
#include "native/platform/JXIOSPlatformProxy.h"

#include <cstdio>
#include <cstdlib>

#include "platform/engine/SendMessage.h"
#include "platform/os/Application.h"
#include "platform/os/Device.h"
#include "platform/os/Log.h"
#include "platform/os/ScreenRecorder.h"
#include "platform/os/Settings.h"
#include "platform/os/UrlOpener.h"

namespace jxnative {
namespace {

constexpr int kIdiomPhone = 0;
constexpr int kNotificationTypes = 7;  // badge, sound, alert

// One to 20 decimal digits, judged as text, so a long id cannot overflow a number; signs, spaces
// and an empty id fail.
bool IsApplicationId(const std::string& id) {
  if (id.empty() || id.size() > 20) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

JXIOSPlatformProxy& JXIOSPlatformProxy::sharedManager() {
  static JXIOSPlatformProxy* instance = new JXIOSPlatformProxy();  // lives for the process
  return *instance;
}

void JXIOSPlatformProxy::ResetForTests() {
  unityGameObjectName_.clear();
  activityPopover_.reset();
}

void JXIOSPlatformProxy::share(const std::string& text, const std::string& imagePath, const std::string& url) {
  std::optional<os::Image> image = os::Image::FromFile(imagePath);
  if (!image) image = os::Image::Named(kDefaultShareImage);
  if (!image) {
    os::LogWarning("share: no picture to share (neither " + imagePath + " nor " + kDefaultShareImage + ")");
    return;
  }
  os::ShareSheet sheet({text, std::move(image), url});
  if (static_cast<int>(os::Settings::Number("device.idiom", kIdiomPhone)) == kIdiomPhone) {
    sheet.Present();
    os::Log("UIActivityViewController completion...");
    return;
  }
  // A tablet shows the sheet in a popover; a second share closes the open one.
  if (activityPopover_ && activityPopover_->isPopoverVisible()) {
    activityPopover_->Dismiss();
    // This call ends here: the sheet built for it is dropped unshown.
    return;
  }
  // Held in the member so that the popover outlives this call and the next share can find it.
  activityPopover_ = std::make_unique<os::SharePopover>(std::move(sheet));
  activityPopover_->Present();
}

std::string JXIOSPlatformProxy::StoreLink(const std::string& identifier) {
  return os::Settings::Text("platform.store_link_prefix", kDefaultStoreLinkPrefix) + identifier;
}

void JXIOSPlatformProxy::openAppWithIdentifier(const std::string& identifier, bool isInAppOpen) {
  // The id becomes part of an address that leaves the process: only a number is let through.
  if (!IsApplicationId(identifier)) {
    os::LogWarning("open app: refused the identifier '" + identifier.substr(0, 64) + "' (not a numeric application id)");
    return;
  }
  // The desktop has no store inside the application nor a store application: both show the
  // store's web page.
  if (isInAppOpen) os::Log("store page of " + identifier + " shown in the application");
  os::UrlOpener::Open(StoreLink(identifier));
}

void JXIOSPlatformProxy::registNotificationSettings() {
  // strtof reads the leading number, so "10.3.1" counts as 10.3; a text without one gives 0 and
  // nothing is registered.
  if (std::strtof(os::Device::SystemVersion().c_str(), nullptr) >= 8.0f)
    os::Application::RegisterUserNotificationSettings(kNotificationTypes);
}

void JXIOSPlatformProxy::showDialog(const std::string& title, const std::string& message, const std::string& cancel,
                                    const std::string& other1, const std::string& other2,
                                    const std::string& gameObjectName) {
  // One name serves all dialogs: if a second is shown before the first is answered, both answers
  // go to the second's object.
  unityGameObjectName_ = gameObjectName;
  // The list of other buttons ends at the first empty label.
  std::vector<std::string> others;
  if (!other1.empty()) {
    others.push_back(other1);
    if (!other2.empty()) others.push_back(other2);
  }
  // The alert gets this object as its delegate; the instance is never destroyed, so a late answer
  // still finds it.
  os::AlertView::Make(title, message, this, cancel, std::move(others))->show();
}

void JXIOSPlatformProxy::alertViewClickedButtonAtIndex(os::AlertView&, long buttonIndex) {
  // Room enough: "dialog," is 7 characters, a 64-bit long at most 20, and the terminator makes 28.
  char text[32];
  std::snprintf(text, sizeof text, "dialog,%ld", buttonIndex);
  sendMessageToUnity(text);
}

void JXIOSPlatformProxy::sendMessageToUnity(const std::string& text) {
  // Before the first dialog, or after one with an empty object name, there is no receiver and the
  // message is dropped.
  if (unityGameObjectName_.empty()) return;
  UnitySendMessage(unityGameObjectName_.c_str(), kCallbackMethod, text.c_str());
}

bool JXIOSPlatformProxy::isRecordingAvailable() {
  return std::strtod(os::Device::SystemVersion().c_str(), nullptr) >= 9.0 && os::ScreenRecorder::Shared().available();
}

void JXIOSPlatformProxy::startRecording() {
  if (!isRecordingAvailable()) return;
  // Clears what an earlier recording left before a new one starts; a recording in progress is left
  // alone and leads to the log line below.
  discardRecording();
  auto& recorder = os::ScreenRecorder::Shared();
  if (!recorder.available()) {
    os::Log("Replaykit is not available");
  } else if (recorder.recording()) {
    os::Log("Replaykit is recording");
  } else {
    recorder.StartRecording(true, [](const std::string& error) {
      if (!error.empty()) os::Log("start recorder error - " + error);
    });
  }
}

void JXIOSPlatformProxy::discardRecording() {
  auto& recorder = os::ScreenRecorder::Shared();
  if (!recorder.recording()) recorder.DiscardRecording([] {});
}

// The desktop's recorder never records, so a stop finds nothing to stop and no preview is ever
// made; displayRecordingContent has nothing to show.
void JXIOSPlatformProxy::stopRecording() {}
void JXIOSPlatformProxy::displayRecordingContent() {}

std::string JXIOSPlatformProxy::getCurrentLanguage() {
  const auto& languages = os::Device::PreferredLanguages();
  if (languages.empty()) return "en";
  std::string tag = languages.front();
  // Underscores go first, so that "zh_TW" becomes "zh-TW" and passes the prefix test below.
  for (char& c : tag)
    if (c == '_') c = '-';
  // A bare "zh" has no hyphen and also leaves here unchanged.
  if (tag.rfind("zh-", 0) != 0) return tag;
  const std::string region = tag.substr(3);
  if (region.rfind("Hans", 0) == 0 || region.rfind("Hant", 0) == 0) return tag;
  // With no script given, the region decides: "zh-TW" becomes "zh-Hant-TW", "zh-CN" becomes
  // "zh-Hans-CN", and a region not listed here, such as SG, counts as simplified.
  const bool traditional = region == "TW" || region == "HK" || region == "MO";
  return std::string(traditional ? "zh-Hant-" : "zh-Hans-") + region;
}

}  // namespace jxnative
