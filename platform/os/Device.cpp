/*
 * Answers questions about the machine from environment variables, uname, /proc, the interface list
 * and ioctls, with the settings overriding or supplying some of the answers. The helpers in the
 * unnamed namespaces parse locales, choose the primary interface and find the boot second, and the
 * Device methods build on them. A failed uname or gethostname gives an empty string, while
 * LinkLevelAddress reports a reason. State is kept between calls in two places: a language list
 * per thread and a time-zone record shared under a mutex.
 */
#include "platform/os/Device.h"

// net/if.h must come before the kernel's wireless header, which skips what glibc defined.
#include <net/if.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <linux/wireless.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/os/Settings.h"

namespace os {
namespace {

using Locale = Device::Locale;

std::string EnvOf(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// "en_US.UTF-8@euro" -> language "en", country "US".
Locale ParseLocale(const std::string& text) {
  Locale locale;
  std::string base = text.substr(0, text.find_first_of(".@"));
  // The suffix is already cut here, so "C.UTF-8" also counts as "C" and becomes plain "en" without
  // a country.
  if (base.empty() || base == "C" || base == "POSIX") {
    locale.language = "en";
    return locale;
  }
  const auto cut = base.find_first_of("_-");
  // Without a separator cut is npos and substr takes the whole text: "de" gives language "de" and
  // no country.
  locale.language = base.substr(0, cut);
  if (cut != std::string::npos) locale.country = base.substr(cut + 1);
  return locale;
}

// A variable that is set but empty is passed over like an unset one, so an empty LC_ALL still lets
// LANG decide.
std::string LocaleText() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto v = EnvOf(name); !v.empty()) return v;
  return "C";
}

// A name from the settings is returned without checking that it exists; LinkLevelAddress does that
// check itself. Otherwise the loop stops at the first interface that passes, in the order the
// system lists them.
std::string PrimaryInterface() {
  if (auto name = Settings::Text("device.primary_interface"); !name.empty()) return name;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::string found;
  for (ifaddrs* a = list; a && found.empty(); a = a->ifa_next) {
    // An entry may carry no address at all, hence the null test. On Linux the AF_PACKET entries
    // are the ones that hold the link-level address.
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET) continue;
    if ((a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP)) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    bool nonZero = false;
    // An address of six zero bytes does not count as one, so such an interface is passed over.
    for (int i = 0; i < ll->sll_halen && i < 6; ++i) nonZero |= ll->sll_addr[i] != 0;
    if (ll->sll_halen == 6 && nonZero) found = a->ifa_name;
  }
  ::freeifaddrs(list);
  return found;
}

std::int64_t BootSeconds() {
  std::ifstream in("/proc/stat");
  std::string key;
  while (in >> key) {
    if (key == "btime") {
      long long seconds = 0;
      if (in >> seconds) return seconds;
      return 0;
    }
    // Dropping the rest of the line makes the next key the first word of a line, so "btime" is
    // compared with line names and not with values.
    std::string rest;
    std::getline(in, rest);
  }
  return 0;
}

}  // namespace

std::string Device::MachineName() {
  utsname u{};
  if (::uname(&u) != 0) return {};
  return u.machine;
}

std::string Device::SystemVersion() {
  if (auto v = Settings::Text("device.system_version"); !v.empty()) return v;
  utsname u{};
  if (::uname(&u) != 0) return {};
  return u.release;
}

std::string Device::DeviceName() {
  // One byte less than the buffer is offered, so the last zero stays and ends the text even if a
  // long name is cut without a terminator.
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

namespace {
// LANGUAGE is a colon-separated list in order of preference: "de_AT:en" gives "de-AT" and "en".
// The single message locale is used only when that list yields nothing.
std::vector<std::string> ReadPreferredLanguages() {
  std::vector<std::string> out;
  auto add = [&](const std::string& text) {
    const Locale l = ParseLocale(text);
    if (l.language.empty()) return;
    out.push_back(l.country.empty() ? l.language : l.language + "-" + l.country);
  };
  std::istringstream list(EnvOf("LANGUAGE"));
  for (std::string item; std::getline(list, item, ':');)
    if (!item.empty()) add(item);
  if (out.empty()) add(LocaleText());
  return out;
}
}  // namespace

// The reference points into storage of the calling thread. A later call on that thread may refill
// the list, so a caller that needs the old contents must copy them.
const std::vector<std::string>& Device::PreferredLanguages() {
  // Read on every label's refresh: the list is kept while the variables it comes from stay as
  // they were when it was read.
  static constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  struct Kept {
    bool read = false;
    std::string values[std::size(kVariables)];
    bool set[std::size(kVariables)] = {};
    std::vector<std::string> languages;
  };
  thread_local Kept kept;
  bool same = kept.read;
  for (size_t i = 0; i < std::size(kVariables) && same; ++i) {
    const char* v = std::getenv(kVariables[i]);
    // Presence is compared as well as value, so going from unset to empty also causes a new read.
    same = (v != nullptr) == kept.set[i] && (!v || kept.values[i] == v);
  }
  if (same) return kept.languages;
  for (size_t i = 0; i < std::size(kVariables); ++i) {
    const char* v = std::getenv(kVariables[i]);
    kept.set[i] = v != nullptr;
    kept.values[i] = v ? v : "";
  }
  kept.languages = ReadPreferredLanguages();
  kept.read = true;
  return kept.languages;
}

Device::Locale Device::CurrentLocale() { return ParseLocale(LocaleText()); }

int Device::TimeZoneOffsetSeconds() {
  // tzset reads TZ and, without it, looks at the zone file each time; the file is looked at once
  // a second, a change of TZ at once.
  {
    static std::mutex mutex;
    static std::string lastTz;
    static bool hadTz = false;
    static std::chrono::steady_clock::time_point lastSet;
    static bool set = false;
    const char* tz = std::getenv("TZ");
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex);
    // The first call, a changed TZ or an age of one second leads to tzset. The statics are shared
    // by all threads, so they are compared and updated under the lock.
    if (!set || (tz != nullptr) != hadTz || (tz && lastTz != tz) || now - lastSet >= std::chrono::seconds(1)) {
      tzset();
      set = true;
      lastSet = now;
      hadTz = tz != nullptr;
      lastTz = tz ? tz : "";
    }
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Seconds east of UTC with daylight saving included: a zone one hour ahead gives 3600, one five
  // hours behind gives -18000.
  return static_cast<int>(local.tm_gmtoff);
}

Device::ScreenSize Device::Screen() {
  // A desktop window has no fixed screen of points; the settings give the phone's.
  ScreenSize s;
  s.widthPoints = Settings::Number("device.screen.width_points", 320);
  s.heightPoints = Settings::Number("device.screen.height_points", 568);
  s.scale = Settings::Number("device.screen.scale", 2);
  return s;
}

std::string Device::WebViewUserAgent() {
  if (auto ua = Settings::Text("device.user_agent"); !ua.empty()) return ua;
  return "Mozilla/5.0 (X11; Linux " + MachineName() + ")";
}

std::string Device::AdvertisingIdentifier() { return Settings::Text("device.advertising_id"); }

Device::HardwareAddress Device::LinkLevelAddress(const std::string& interfaceName) {
  HardwareAddress out;
  const std::string name = interfaceName == "en0" ? PrimaryInterface() : interfaceName;
  // PrimaryInterface answers an empty name when it finds nothing, and if_nametoindex answers 0 for
  // an unknown name; both are reported as a missing interface.
  if (name.empty() || ::if_nametoindex(name.c_str()) == 0) {
    out.failure = HardwareAddress::Failure::NoSuchInterface;
    return out;
  }
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) {
    out.failure = HardwareAddress::Failure::QueryFailed;
    return out;
  }
  // Assumed until the loop finds a six-byte address, so an interface that exists without one ends
  // as QueryFailed with zero bytes.
  out.failure = HardwareAddress::Failure::QueryFailed;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || name != a->ifa_name) continue;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
    if (ll->sll_halen != 6) continue;
    std::memcpy(out.bytes.data(), ll->sll_addr, 6);
    out.failure = HardwareAddress::Failure::None;
    break;
  }
  ::freeifaddrs(list);
  return out;
}

std::int64_t Device::BootTime() { return BootSeconds() * 1000; }

// Process 0 is the kernel itself, which starts at boot.
std::int64_t Device::KernelTaskStartTime() { return BootSeconds() * 1000; }

// Takes the interface names from /proc/net/wireless, then asks the kernel for the network name and
// access point of each. An interface whose network name cannot be had is left out.
std::vector<Device::WifiNetwork> Device::CurrentWifiNetworks() {
  std::vector<WifiNetwork> out;
  std::ifstream in("/proc/net/wireless");
  std::string line;
  std::getline(in, line);
  std::getline(in, line);  // two header lines
  // The socket carries no traffic; it only gives the wireless ioctls a descriptor to work on.
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return out;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    // The names are padded on the left. For a name of spaces alone the search gives npos, erase
    // removes everything, and the next line skips it.
    name.erase(0, name.find_first_not_of(' '));
    // IFNAMSIZ counts the terminating zero, so a name of that length would not fit into ifr_name
    // whole.
    if (name.empty() || name.size() >= IFNAMSIZ) continue;
    iwreq req{};
    std::strncpy(req.ifr_name, name.c_str(), IFNAMSIZ - 1);
    char essid[IW_ESSID_MAX_SIZE + 1] = {};
    req.u.essid.pointer = essid;
    req.u.essid.length = IW_ESSID_MAX_SIZE;
    if (::ioctl(fd, SIOCGIWESSID, &req) != 0 || req.u.essid.length == 0) continue;
    WifiNetwork net;
    net.ssid.assign(essid, req.u.essid.length);
    iwreq ap{};
    std::strncpy(ap.ifr_name, name.c_str(), IFNAMSIZ - 1);
    // If this query fails the network is still listed, with an empty bssid.
    if (::ioctl(fd, SIOCGIWAP, &ap) == 0) {
      const auto* b = reinterpret_cast<const unsigned char*>(ap.u.ap_addr.sa_data);
      char text[32];
      // Bytes 0x00 and 0x1a print as "0:1a". Six parts take at most 17 characters, which fits the
      // buffer.
      std::snprintf(text, sizeof text, "%x:%x:%x:%x:%x:%x", b[0], b[1], b[2], b[3], b[4], b[5]);
      net.bssid = text;
    }
    out.push_back(std::move(net));
  }
  ::close(fd);
  return out;
}

}  // namespace os
