/*
 * Ties application start and focus changes to two SDKs. Launch registers with the messaging app's
 * SDK, then starts the game-service SDK with values from the settings. Once ForwardFocusChanges
 * has run, a component on a persistent object turns the engine's pause events into background and
 * foreground calls on the same JXKuvKitProxy that launch initialised.
 */
#include "native/platform/AppDelegateHooks.h"

#include "native/JXKuvKit/JXKuvKitProxy.h"
#include "native/platform/JXShareKitProxy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/os/Application.h"
#include "platform/os/Settings.h"

namespace native {
namespace {

constexpr int kBadgeSoundAlert = 7;

class FocusHooks : public engine::MonoBehaviour {
 public:
  void OnApplicationPause(bool paused) override {
    if (paused) UnityAppController::applicationDidEnterBackground();
    else UnityAppController::applicationWillEnterForeground();
  }
};

}  // namespace

bool UnityAppController::didFinishLaunchingWithOptions() {
  os::Application::SetIconBadgeNumber(0);
  jxnative::JXShareKitProxy::sharedManager().registerWeChatApp(os::Settings::Text("wechat.app_id"));
  registKuvKit();
  return true;
}

void UnityAppController::registKuvKit() {
  kuv::JXKuvKitProxy::sharedManager().initKuvKit(kProductKey, kPlatform,
                                                 os::Settings::Text("kuv.app_id"),
                                                 os::Settings::Text("kuv.app_secret"));
}

void UnityAppController::applicationDidEnterBackground() {
  kuv::JXKuvKitProxy::sharedManager().kuvWillEnterBackground();
}

void UnityAppController::applicationWillEnterForeground() {
  kuv::JXKuvKitProxy::sharedManager().kuvWillEnterForeground();
}

// To be called once: each call makes another carrier, and two carriers would run the hooks twice
// for one focus change.
void UnityAppController::ForwardFocusChanges() {
  engine::GameObject* carrier = engine::GameObject::Create("ApplicationDelegateHooks");
  carrier->AddComponent<FocusHooks>();
  // Without this the carrier would go with its scene at the next load, and focus changes would no
  // longer reach the hooks.
  engine::DontDestroyOnLoad(carrier);
}

void UnityAppController::registNotificationSettings() {
  os::Application::RegisterUserNotificationSettings(kBadgeSoundAlert);
}

}  // namespace native
