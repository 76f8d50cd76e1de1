#pragma once
#include <cstdint>
#include <string>

#include "native/JXKuvKit/KuvLib/CallbackModuleInitDelegate.h"
#include "native/JXKuvKit/KuvLib/KuvSingleton.h"
#include "platform/os/MainQueue.h"

namespace kuv {

// The process-wide front of the game-service SDK: starts it once, queues the start-up events,
// measures online time with a 300-second timer, and serves the game through the C entry points
// below. Main thread only (the launch and focus hooks, the run-loop timer and the entry points
// all run there).
class JXKuvKitProxy : public KuvSingleton<JXKuvKitProxy>, public CallbackModuleInitDelegate {
 public:
  static JXKuvKitProxy& sharedManager() { return getInstance(); }

  JXKuvKitProxy();
  ~JXKuvKitProxy() override;

  // Starts the SDK once per process: environment, game user id, the first-open, new-user (first
  // run only), active-user and first loading-step events, and the online-time timer.
  void initKuvKit(const std::string& productKey, const std::string& platform,
                  const std::string& kuvAppId, const std::string& kuvAppSecret);
  // A loading-step event, once per change of step (a first 0 is dropped).
  void dc5(int step);
  void dcStepOfTutorial(int step);
  void dc101(const std::string& category, const std::string& subCategory,
             const std::string& attachStatus);
  // Online time since the start of the current period, when it is above 0.
  void dc104();
  void kuvWillEnterForeground();
  void kuvWillEnterBackground();
  double getTimeSinceLoaded();  // milliseconds
  // The persistent game user id: the device id and the local time "yyyyMMddHHmmss", made once.
  std::string generateGameUserID();
  std::string getUdid();
  // "<device id>_<initTime in seconds, six decimals>".
  std::string session();

  void onMoudleComplete(int, int, const std::string&) override {}
  void onAllMoudleComplete(int, const std::string&) override {}

  static double nowMilliseconds();

  static constexpr const char* kUidKey = "larkspire_uid";
  static constexpr double kOnlineInterval = 300.0;

  bool isInit = false;
  bool isNewUser = false;
  std::int32_t dc5Steped = 0;
  double initTime = 0;  // milliseconds since 1970

 private:
  void activeUser();
  os::MainQueue::TimerId onlineTimer_ = 0;
};

}  // namespace kuv

// The C entry points of the game's side: zero-terminated UTF-8 texts (a null one counts as the
// empty text) and 32-bit integers, called on the main thread.
extern "C" {
void KuvKitDc5(int step);
void KuvKitDcStepOfTutorial(int step);
void KuvKitDc101(const char* category, const char* subCategory, const char* status);
// A fresh malloc'd copy of the device id; the caller frees it.
char* KuvKitGetUdid(void);
}
