/*
 * Collects facts about the application, device, clock and network from the os layer and shapes
 * them for callers. Several device facts are read once and kept through Kept, while the two that
 * come from reloadable settings go through fromSettings, which forgets them when the settings
 * object changes. Identifiers that have to last longer than the process are looked up in the
 * keychain or the user defaults and created there when absent. The time texts are cached per
 * thread for one second.
 */
#include "native/JXKuvKit/KuvLib/KuvMetaInfo.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/os/Application.h"
#include "platform/os/Device.h"
#include "platform/os/Keychain.h"
#include "platform/os/Log.h"
#include "platform/os/PropertyList.h"
#include "platform/os/Random.h"
#include "platform/os/Reachability.h"
#include "platform/os/Settings.h"
#include "platform/os/UserDefaults.h"

namespace kuv {
namespace {

// Calls make only while the slot has no value. An empty text counts as a value, so it is kept and
// not looked up again.
template <class F>
const std::string& Kept(std::optional<std::string>& slot, F make) {
  if (!slot) slot = make();
  return *slot;
}

}  // namespace

std::string KuvMetaInfo::getAppName() { return os::Application::DisplayName(); }

std::string KuvMetaInfo::getAppVersionName() {
  return fromSettings(&KuvMetaInfo::appVersion_, [] { return os::Application::ShortVersion(); });
}

std::string KuvMetaInfo::getDeviceName() {
  // Commas become underscores, so "iPhone10,3" is answered as "iPhone10_3".
  return Kept(deviceName_, [] {
    std::string name = os::Device::MachineName();
    for (char& c : name)
      if (c == ',') c = '_';
    return name;
  });
}

std::string KuvMetaInfo::getDeviceVersion() {
  return Kept(deviceVersion_, [] { return os::Device::SystemVersion(); });
}

std::string KuvMetaInfo::getDeviceUname() { return os::Device::DeviceName(); }

std::string KuvMetaInfo::getLanguage() {
  return Kept(language_, [] {
    const auto languages = os::Device::PreferredLanguages();
    // The user's first preferred language wins; the locale's language stands in when the list is
    // empty.
    return languages.empty() ? os::Device::CurrentLocale().language : languages.front();
  });
}

std::string KuvMetaInfo::getCountry() {
  return Kept(country_, [] { return os::Device::CurrentLocale().country; });
}

std::string KuvMetaInfo::getLocal() {
  return Kept(local_, [] {
    const os::Device::Locale l = os::Device::CurrentLocale();
    return l.language + "_" + l.country;
  });
}

std::optional<std::string> KuvMetaInfo::getMacAddress() {
  if (mac_) return mac_;
  const os::Device::HardwareAddress a = os::Device::LinkLevelAddress("en0");
  // Either failure returns with mac_ still unset, so a later call asks the system again instead of
  // keeping the failure.
  if (a.failure == os::Device::HardwareAddress::Failure::NoSuchInterface) {
    os::Log("Error: if_nametoindex error\n");
    return std::nullopt;
  }
  if (a.failure == os::Device::HardwareAddress::Failure::QueryFailed) {
    os::Log("Error: sysctl, take 1\n");
    return std::nullopt;
  }
  // Twelve hex digits and the terminating zero. Bytes 0, 27 and 255 at the start give "001BFF",
  // without separators.
  char text[13];
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", a.bytes[0], a.bytes[1], a.bytes[2],
                a.bytes[3], a.bytes[4], a.bytes[5]);
  mac_ = text;
  return mac_;
}

std::string KuvMetaInfo::getDeviceKeyName() { return os::Application::BundleIdentifier() + ".Device"; }

// A missing item, bytes that do not decode and a decoded value that is not a string all answer
// nullopt, which getUdid treats as having no identifier.
std::optional<std::string> KuvMetaInfo::getDeviceIdFromKeychain() {
  const std::string name = getDeviceKeyName();
  const auto data = os::Keychain::CopyGenericPassword(name, name);
  if (!data) return std::nullopt;
  const auto value = os::FromPropertyList(*data);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::string KuvMetaInfo::getUdid() {
  // What was decoded stays until the keychain may hold something else.
  const std::uint64_t generation = os::Keychain::Generation();
  if (udid_ && udidGeneration_ == generation) return *udid_;
  if (auto id = getDeviceIdFromKeychain(); id && !id->empty()) {
    udid_ = *id;
    udidGeneration_ = generation;
    return *id;
  }
  const std::string name = getDeviceKeyName();
  std::string id = os::NewUuidText();
  // The keychain refuses to add an item that already exists, so an unusable one under this name
  // has to be deleted first.
  os::Keychain::DeleteGenericPassword(name, name);
  os::Keychain::AddGenericPassword(name, name, os::ToPropertyList(id).value_or(""),
                                   os::Keychain::kAccessibleAfterFirstUnlock);
  // The new identifier is not put into udid_; the next call reads it back from the keychain and
  // caches it then.
  return id;
}

std::string KuvMetaInfo::getUuid() { return os::NewUuidText(); }

// Created once and then read from the user defaults, whereas getUuid makes a new text at each
// call.
std::string KuvMetaInfo::getInstallKey() {
  auto& defaults = os::UserDefaults::Standard();
  if (auto key = defaults.StringForKey(kInstallKey)) return std::move(*key);
  std::string key = os::NewUuidText();
  defaults.SetString(kInstallKey, key);
  defaults.Synchronize();
  return key;
}

std::string KuvMetaInfo::getIDFA() {
  return fromSettings(&KuvMetaInfo::idfa_, [] { return os::Device::AdvertisingIdentifier(); });
}

// Takes the slot as a member pointer, so that version and advertising identifier share one lock
// and one staleness check. It returns a copy, which stays valid when a later reload resets the
// slot.
template <class F>
std::string KuvMetaInfo::fromSettings(std::optional<std::string> KuvMetaInfo::*slot, F read) {
  // Both facts come from the shipped settings, which change only by a reload: a new values object.
  auto values = os::Settings::Values();
  std::lock_guard lock(settingsMutex_);
  // A different settings object makes both kept facts stale, so both slots are cleared, whichever
  // one was asked for.
  if (values != settingsSeen_) {
    settingsSeen_ = std::move(values);
    appVersion_.reset();
    idfa_.reset();
  }
  auto& kept = this->*slot;
  if (!kept) kept = read();
  return *kept;
}

std::string KuvMetaInfo::getResolution() {
  return Kept(resolution_, [] {
    const os::Device::ScreenSize s = os::Device::Screen();
    // The point size loses its fraction before scaling and the product loses its own afterwards.
    // 375 by 812 points at scale 3 gives "1125*2436", and a width of 414.5 counts as 414.
    const int w = static_cast<int>(static_cast<int>(s.widthPoints) * s.scale);
    const int h = static_cast<int>(static_cast<int>(s.heightPoints) * s.scale);
    return std::to_string(w) + "*" + std::to_string(h);
  });
}

std::string KuvMetaInfo::shanghaiTimeText(std::int64_t secondsSince1970) {
  // Asia/Shanghai has kept UTC+8 without daylight saving since 1991, so no zone database is
  // needed for the times this system stamps.
  const std::time_t t = static_cast<std::time_t>(secondsSince1970 + 8 * 3600);
  std::tm tm{};
  // The eight hours are already added, so reading the time as UTC yields Shanghai's clock,
  // independent of the device's zone. 1700000000 gives "20231115061320".
  gmtime_r(&t, &tm);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

std::string KuvMetaInfo::getCurTime() {
  // Events come many to a second: the text of the last second is kept, per thread.
  thread_local std::int64_t second = -1;
  thread_local std::string text;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t s = std::chrono::duration_cast<std::chrono::seconds>(now).count();
  // The start value of -1 makes a thread's first call fill the text.
  if (s != second) {
    text = shanghaiTimeText(s);
    second = s;
  }
  os::Log(text);
  return text;
}

std::string KuvMetaInfo::getCurTimeZone() {
  // The offset changes at a whole second (a daylight-saving switch) or with TZ; the system looks
  // at the zone file once a second. So the answer of the last second and TZ is kept, per thread.
  thread_local std::int64_t second = -1;
  thread_local std::optional<std::string> tz;
  thread_local std::string text;
  const char* nowTz = std::getenv("TZ");
  const std::int64_t s = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  // An unset TZ differs from an empty one, hence the comparison of presence before that of
  // content. The text is compared only when TZ is set, and tz is then known to hold a value.
  if (s != second || tz.has_value() != (nowTz != nullptr) || (nowTz && *tz != nowTz)) {
    // The cast cuts toward zero: an offset of 19800 seconds is 5.5 hours and gives "5", and -12600
    // gives "-3".
    text = std::to_string(static_cast<int>(os::Device::TimeZoneOffsetSeconds() / 3600.0));
    second = s;
    if (nowTz)
      tz = nowTz;
    else
      tz.reset();
  }
  return text;
}

// Reduces an address to the bare host that the reachability check takes. "host:8080/a" becomes
// "host", and a text without scheme, port or path comes back unchanged.
std::string KuvMetaInfo::hostOfUrl(std::string_view url) {
  std::string host(url);
  // Any scheme is dropped, so an https:// collector gives its host rather than "https".
  if (const auto scheme = host.find("://"); scheme != std::string::npos) {
    bool isScheme = scheme > 0;
    // Only letters, digits, "+", "-" and "." may precede the separator. A "://" further back,
    // inside a path or query, follows a slash and so is not mistaken for the scheme.
    for (std::size_t i = 0; i < scheme; ++i) {
      const unsigned char c = static_cast<unsigned char>(host[i]);
      if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') isScheme = false;
    }
    if (isScheme) host.erase(0, scheme + 3);
  }
  // A bracketed IPv6 literal keeps its colons.
  if (!host.empty() && host.front() == '[') {
    const auto close = host.find(']');
    if (close != std::string::npos) return host.substr(0, close + 1);
  }
  if (const auto colon = host.find(':'); colon != std::string::npos) host.resize(colon);
  // Still needed after the cut at the colon: "host/a:b" is first shortened to "host/a" and only
  // here to "host".
  if (const auto slash = host.find('/'); slash != std::string::npos) host.resize(slash);
  return host;
}

// Passes the reachability state on as a number; the upload pass takes a value below 1 as a reason
// to stop.
int KuvMetaInfo::getCurrntNet(std::string_view url) {
  return static_cast<int>(os::ReachabilityOfHost(hostOfUrl(url)));
}

std::int64_t KuvMetaInfo::getKernelTaskStartTime() { return os::Device::KernelTaskStartTime(); }

std::int64_t KuvMetaInfo::getBootTime() { return os::Device::BootTime(); }

std::string KuvMetaInfo::getWifiSsid() {
  for (const auto& net : os::Device::CurrentWifiNetworks())
    if (!net.ssid.empty()) return net.ssid;
  return "";
}

// Restores the leading zero of one-digit groups and drops the colons: "0:1b:2:a:ff:3" becomes
// "001b020aff03". Empty groups add nothing, and an empty input gives an empty text.
std::string KuvMetaInfo::joinBssid(std::string_view bssid) {
  std::string out;
  std::size_t start = 0;
  while (start <= bssid.size()) {
    const auto colon = bssid.find(':', start);
    const auto part = bssid.substr(start, colon == std::string_view::npos ? bssid.npos : colon - start);
    if (part.size() == 1) out.push_back('0');
    out.append(part);
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return out;
}

// Uses the first network that has a BSSID, which need not be the entry getWifiSsid answers from if
// one of them lacks a field.
std::string KuvMetaInfo::getWifiMac() {
  for (const auto& net : os::Device::CurrentWifiNetworks())
    if (!net.bssid.empty()) return joinBssid(net.bssid);
  return "";
}

// The web view is asked only when no text is stored. The stored one is then returned on later
// calls, so a changed user agent does not show while that entry exists.
std::string KuvMetaInfo::getUA() {
  auto& defaults = os::UserDefaults::Standard();
  if (auto ua = defaults.StringForKey(kUserAgentKey)) return std::move(*ua);
  std::string ua = os::Device::WebViewUserAgent();
  defaults.SetString(kUserAgentKey, ua);
  defaults.Synchronize();
  return ua;
}

}  // namespace kuv
