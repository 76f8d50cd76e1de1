#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace os {

// Facts about the device, read from the system where Linux has them and from the settings
// ("device.*") where it has not (screen, web-view user agent, advertising id).
class Device {
 public:
  struct Locale {
    std::string language;  // "en"
    std::string country;   // "US", empty when the locale names none
  };

  struct ScreenSize {
    double widthPoints = 0;
    double heightPoints = 0;
    double scale = 1;
  };

  struct WifiNetwork {
    std::string ssid;
    std::string bssid;  // as the system gives it: hexadecimal parts without leading zeros, ':'
  };

  struct HardwareAddress {
    enum class Failure { None, NoSuchInterface, QueryFailed };
    Failure failure = Failure::None;
    std::array<std::uint8_t, 6> bytes{};
  };

  static std::string MachineName();    // uname's machine ("x86_64")
  static std::string SystemVersion();  // settings device.system_version, else the kernel release
  static std::string DeviceName();     // the user-visible name: the host name
  // From LANGUAGE, else the locale of messages; each like "en" or "en-US". Kept for this thread
  // until one of those variables changes (the next call then reads them again).
  static const std::vector<std::string>& PreferredLanguages();
  static Locale CurrentLocale();  // LC_ALL, else LC_MESSAGES, else LANG
  static int TimeZoneOffsetSeconds();  // of the system's zone, now
  static ScreenSize Screen();
  static std::string WebViewUserAgent();
  // Empty when there is none or the user limits ad tracking.
  static std::string AdvertisingIdentifier();
  // The phone's "en0" is the primary network interface here: settings device.primary_interface,
  // else the first interface that is up, not loopback, and has a link-level address.
  static HardwareAddress LinkLevelAddress(const std::string& interfaceName);
  // Milliseconds since 1970; 0 when the system cannot say.
  static std::int64_t BootTime();
  static std::int64_t KernelTaskStartTime();
  static std::vector<WifiNetwork> CurrentWifiNetworks();
};

}  // namespace os
