#pragma once
// The native platform proxy behind the managed PlatformProxy: the share sheet, another
// application's store page, an alert whose pressed button goes back to the game, the
// notification permission, screen recording and the device's current language. Managed code
// reaches it only through the C entry points of PlatformProxyEntryPoints.h; it answers the game
// only through the engine's send-message call: "dialog,<button>" to the method
// "JXPlatformProxyCallback" of the object named by the latest dialog. Main thread only.
#include <memory>
#include <string>

#include "platform/os/AlertView.h"
#include "platform/os/ShareSheet.h"

namespace jxnative {

class JXIOSPlatformProxy : private os::AlertViewDelegate {
 public:
  static constexpr const char* kCallbackMethod = "JXPlatformProxyCallback";
  // The bundle's picture shared when the given one cannot be loaded.
  static constexpr const char* kDefaultShareImage = "default_image_to_share.png";

  static JXIOSPlatformProxy& sharedManager();

  void share(const std::string& text, const std::string& imagePath, const std::string& url);
  // The identifier must be a numeric application id; anything else is refused with a log line.
  void openAppWithIdentifier(const std::string& identifier, bool isInAppOpen);
  void registNotificationSettings();
  void showDialog(const std::string& title, const std::string& message, const std::string& cancel,
                  const std::string& other1, const std::string& other2, const std::string& gameObjectName);
  void sendMessageToUnity(const std::string& text);
  bool isRecordingAvailable();
  void startRecording();
  void stopRecording();
  void displayRecordingContent();
  // The first preferred language as the phone writes it: Chinese with its script ("zh-Hans-CN",
  // "zh-Hant-TW"), everything else as language and region ("en-US").
  std::string getCurrentLanguage();

  // The store's web page of an application id: the setting "platform.store_link_prefix" (default
  // below) followed by the id.
  static std::string StoreLink(const std::string& identifier);
  static constexpr const char* kDefaultStoreLinkPrefix = "https://apps.larkspire.example/app/id";

  const std::string& unityGameObjectName() const { return unityGameObjectName_; }
  const os::SharePopover* activityPopover() const { return activityPopover_.get(); }

  // Forgets the object name and the popover (tests start as a fresh process).
  void ResetForTests();

 private:
  JXIOSPlatformProxy() = default;
  void alertViewClickedButtonAtIndex(os::AlertView& alert, long buttonIndex) override;
  void discardRecording();

  std::string unityGameObjectName_;
  std::unique_ptr<os::SharePopover> activityPopover_;
};

}  // namespace jxnative
