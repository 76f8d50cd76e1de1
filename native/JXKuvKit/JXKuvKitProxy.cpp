/*
 * Turns the game's lifecycle and progress calls into analytics events and exposes a few of them as
 * C functions. initKuvKit sets up the environment, sends the opening events and starts a repeating
 * timer that reports time online. initTime is the shared state: elapsed times count from it and
 * the session id contains it, so a return to the foreground restarts both.
 */
#include "native/JXKuvKit/JXKuvKitProxy.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include "native/JXKuvKit/KuvLib/DcConfigParams.h"
#include "native/JXKuvKit/KuvLib/KuvDcAgent.h"
#include "native/JXKuvKit/KuvLib/KuvEnvironment.h"
#include "native/JXKuvKit/KuvLib/KuvMetaHive.h"
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"
#include "platform/os/Log.h"
#include "platform/os/UserDefaults.h"

namespace kuv {
namespace {

constexpr int kServiceNode = 2;
constexpr int kAnalyticsNode = 2;

// Writes six decimals: 1500 ms gives the id followed by "_1.500000".
std::string WithSeconds(const std::string& id, double milliseconds) {
  char seconds[64];
  std::snprintf(seconds, sizeof seconds, "%f", milliseconds / 1000.0);
  return id + "_" + seconds;
}

// Milliseconds as the 32-bit interval of an event; a period beyond its range stays at the
// largest value rather than wrapping.
std::int32_t Saturated(double milliseconds) {
  // Written as a negation so that NaN also gives 0.
  if (!(milliseconds > 0)) return 0;
  // Tested before the cast, as converting an out-of-range double to an integer is undefined.
  if (milliseconds >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(milliseconds);
}

}  // namespace

double JXKuvKitProxy::nowMilliseconds() {
  using namespace std::chrono;
  return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

JXKuvKitProxy::JXKuvKitProxy() : initTime(nowMilliseconds()) {}

JXKuvKitProxy::~JXKuvKitProxy() {
  // The timer's callback holds this, so it must not outlive the object.
  if (onlineTimer_) os::MainQueue::Main().InvalidateTimer(onlineTimer_);
}

void JXKuvKitProxy::initKuvKit(const std::string& productKey, const std::string& platform,
                               const std::string& kuvAppId, const std::string& kuvAppSecret) {
  // Later calls are ignored, even with other keys.
  if (isInit) return;
  isInit = true;
  // Read before anything in the start can make it: its absence means a first run.
  const bool hadInstallKey =
      os::UserDefaults::Standard().StringForKey(KuvMetaInfo::kInstallKey).has_value();
  DcConfigParams params;
  params.uniqueKey = productKey;
  params.platform = platform;
  params.dcServerNode = kAnalyticsNode;
  KuvEnvironment::getInstance().initWithKuvAppId(kuvAppId, kuvAppSecret, kServiceNode, params, this);
  KuvEnvironment::getInstance().setGameUserId(generateGameUserID());
  KuvDcAgent::dcUserActivate_11S(0, "apple", std::nullopt);
  if (!hadInstallKey) {
    KuvDcAgent::dcNewUser_1S("apple", std::nullopt, session());
    isNewUser = true;
  }
  activeUser();
  dc5(1);
  onlineTimer_ = os::MainQueue::Main().AddTimer(kOnlineInterval, true, [this] { dc104(); });
}

void JXKuvKitProxy::activeUser() {
  KuvDcAgent::dcActiveUser_2S("home", 24, 0, 0, std::nullopt, session());
}

void JXKuvKitProxy::dc5(int step) {
  // Only the last step is remembered: 1, 1 sends one event, but 1, 2, 1 sends three.
  if (step == dc5Steped) return;
  dc5Steped = step;
  const std::string viralId =
      WithSeconds(KuvMetaHive::getInstance().gameUserId.value_or(""), nowMilliseconds());
  // Progress is sent as ten times the step, so step 1 reports 10.
  KuvDcAgent::dcGameLoading_5S(viralId, step * 10, isNewUser ? 1 : 0, Saturated(getTimeSinceLoaded()),
                               std::nullopt);
}

void JXKuvKitProxy::dcStepOfTutorial(int step) { KuvDcAgent::dcStepOfTutorial_15S(step, std::nullopt); }

void JXKuvKitProxy::dc101(const std::string& category, const std::string& subCategory,
                          const std::string& attachStatus) {
  KuvDcAgent::dcUserTrack_101S(category, subCategory, attachStatus, std::nullopt);
}

void JXKuvKitProxy::dc104() {
  const double seconds = getTimeSinceLoaded() / 1000.0;
  // Skips the report when the system clock was set back and the elapsed time is not positive. Each
  // report carries the whole time since initTime, not the time since the previous report.
  if (!(seconds > 0)) return;
  os::Log("dc104 begin...");
  KuvDcAgent::dcUserOnlineStr_104(std::nullopt, seconds, session());
  os::Log("dc104 end...");
}

void JXKuvKitProxy::kuvWillEnterForeground() {
  // Reset before activeUser, whose session id is built from this value.
  initTime = nowMilliseconds();
  activeUser();
}

void JXKuvKitProxy::kuvWillEnterBackground() { dc104(); }

double JXKuvKitProxy::getTimeSinceLoaded() {
  const double now = nowMilliseconds();
  if (!(initTime > 0)) initTime = now;
  return now - initTime;
}

std::string JXKuvKitProxy::generateGameUserID() {
  auto& defaults = os::UserDefaults::Standard();
  // A saved id wins, so the id stays the same across launches while the defaults keep it.
  // Otherwise it is the device id plus 14 digits of local time, stored before it is returned.
  if (auto uid = defaults.StringForKey(kUidKey)) return *uid;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  std::string uid = KuvMetaInfo::getInstance().getUdid() + stamp;
  defaults.SetString(kUidKey, uid);
  defaults.Synchronize();
  return uid;
}

std::string JXKuvKitProxy::getUdid() { return KuvMetaInfo::getInstance().getUdid(); }

// Stays the same until initTime changes, so events between two returns to the foreground share it.
std::string JXKuvKitProxy::session() { return WithSeconds(getUdid(), initTime); }

}  // namespace kuv

namespace {

std::string TextOf(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

extern "C" {

void KuvKitDc5(int step) { kuv::JXKuvKitProxy::sharedManager().dc5(step); }

void KuvKitDcStepOfTutorial(int step) { kuv::JXKuvKitProxy::sharedManager().dcStepOfTutorial(step); }

void KuvKitDc101(const char* category, const char* subCategory, const char* status) {
  // TextOf turns null into an empty string, as building a std::string from null is undefined.
  kuv::JXKuvKitProxy::sharedManager().dc101(TextOf(category), TextOf(subCategory), TextOf(status));
}

char* KuvKitGetUdid(void) {
  const std::string id = kuv::JXKuvKitProxy::sharedManager().getUdid();
  // The caller owns the copy and releases it with free. The extra byte holds the terminator; null
  // is returned if the allocation fails.
  char* copy = static_cast<char*>(std::malloc(id.size() + 1));
  if (!copy) return nullptr;
  std::memcpy(copy, id.c_str(), id.size() + 1);
  return copy;
}

}
