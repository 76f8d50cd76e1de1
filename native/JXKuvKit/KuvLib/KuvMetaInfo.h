#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "native/JXKuvKit/KuvLib/KuvSingleton.h"

namespace kuv {

// Device, application, locale and network facts in the text forms the services send, and the
// two identities of the installation: the device id (keychain, outlives reinstallation) and the
// install key (user defaults). Facts marked "kept" keep their first answer for the process.
class KuvMetaInfo : public KuvSingleton<KuvMetaInfo> {
 public:
  std::string getAppName();
  std::string getAppVersionName();  // kept until the settings are reloaded
  std::string getDeviceName();     // kept
  std::string getDeviceVersion();  // kept
  std::string getDeviceUname();
  std::string getLanguage();  // kept
  std::string getCountry();   // kept
  std::string getLocal();     // kept
  // 12 upper-case hexadecimal digits; nullopt on failure (not kept, so the next call retries).
  std::optional<std::string> getMacAddress();
  // Read from the keychain; the decoded id is kept until the keychain changes.
  std::string getUdid();
  std::string getDeviceKeyName();
  std::optional<std::string> getDeviceIdFromKeychain();
  std::string getUuid();
  std::string getInstallKey();
  std::string getIDFA();  // kept until the settings are reloaded
  std::string getResolution();  // kept
  std::string getCurTime();
  std::string getCurTimeZone();
  int getCurrntNet(std::string_view url);
  std::int64_t getKernelTaskStartTime();
  std::int64_t getBootTime();
  std::string getWifiSsid();
  std::string getWifiMac();
  std::string getUA();

  // The host that getCurrntNet asks about: the text after any "scheme://", cut before its first
  // ":" and then before its first "/".
  static std::string hostOfUrl(std::string_view url);
  // "a0:b:3c:d:e5:f" -> "a00b3c0de50f".
  static std::string joinBssid(std::string_view bssid);
  // "yyyyMMddHHmmss" of a time in the zone Asia/Shanghai.
  static std::string shanghaiTimeText(std::int64_t secondsSince1970);

  static constexpr const char* kInstallKey = "larkspire_installkey";
  static constexpr const char* kUserAgentKey = "larkspire_dc_useragent";

 private:
  std::optional<std::string> deviceName_, deviceVersion_, language_, country_, local_, mac_,
      resolution_;
  // The application version and advertising id, and the settings they were read from.
  template <class F>
  std::string fromSettings(std::optional<std::string> KuvMetaInfo::*slot, F read);
  std::mutex settingsMutex_;
  std::shared_ptr<const nlohmann::json> settingsSeen_;
  std::optional<std::string> appVersion_, idfa_;
  // The device id as last read from the keychain, and the keychain's generation then.
  std::optional<std::string> udid_;
  std::uint64_t udidGeneration_ = 0;
};

}  // namespace kuv
