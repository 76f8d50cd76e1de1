/*
 * Judges whether a host can be reached from the local routing state, without contacting it. A
 * literal address is given to the kernel, which picks a route and so a local address, and that
 * address leads to an interface. A host name is not resolved: the default route's interface stands
 * for it. In both cases the interface's name decides between WWAN and WiFi, so a positive answer
 * means that a route exists, not that the host responds.
 */
#include "platform/os/Reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <fstream>
#include <sstream>
#include <string>

namespace os {
namespace {

// Matches prefixes: "wwan0" is WWAN, while "eth0", "wlan0" and "lo" all count as WiFi.
NetworkStatus KindOfInterface(const std::string& name) {
  if (name.rfind("wwan", 0) == 0 || name.rfind("rmnet", 0) == 0 || name.rfind("ppp", 0) == 0)
    return NetworkStatus::ReachableViaWWAN;
  return NetworkStatus::ReachableViaWiFi;
}

// The interface holding a local address (the one the kernel picked for a route).
std::string InterfaceOfAddress(const sockaddr* local) {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return {};
  std::string found;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Interfaces without an address have a null ifa_addr. The family must match before the casts
    // below read the address as IPv4 or IPv6.
    if (!a->ifa_addr || a->ifa_addr->sa_family != local->sa_family) continue;
    if (local->sa_family == AF_INET) {
      if (reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr ==
          reinterpret_cast<const sockaddr_in*>(local)->sin_addr.s_addr) {
        found = a->ifa_name;
        break;
      }
    } else if (std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr,
                           &reinterpret_cast<const sockaddr_in6*>(local)->sin6_addr,
                           sizeof(in6_addr)) == 0) {
      found = a->ifa_name;
      break;
    }
  }
  ::freeifaddrs(list);
  return found;
}

NetworkStatus RouteToAddress(const sockaddr* target, socklen_t length) {
  const int fd = ::socket(target->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return NetworkStatus::NotReachable;
  // Connecting a datagram socket only asks the kernel for a route; nothing is sent.
  NetworkStatus status = NetworkStatus::NotReachable;
  if (::connect(fd, target, length) == 0) {
    sockaddr_storage local{};
    socklen_t localLength = sizeof local;
    // After the connect, the socket's own address is the one the kernel chose for this route.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) == 0) {
      const std::string name = InterfaceOfAddress(reinterpret_cast<sockaddr*>(&local));
      // The route exists even when no interface could be matched to it, so the answer is still
      // reachable.
      status = name.empty() ? NetworkStatus::ReachableViaWiFi : KindOfInterface(name);
    }
  }
  ::close(fd);
  return status;
}

// The interface of the IPv4 default route, from the kernel's routing table.
std::string DefaultRouteInterface() {
  std::ifstream in("/proc/net/route");
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string name, destination, gateway, flags;
    if (!(fields >> name >> destination >> gateway >> flags)) continue;
    // The flags column is hexadecimal: "0003" has the lowest bit set, so that route is up.
    const unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
    if (destination == "00000000" && (f & 0x1) != 0) return name;  // RTF_UP
  }
  // Reached only when IPv4 offers no default route that is up.
  std::ifstream in6("/proc/net/ipv6_route");
  while (std::getline(in6, line)) {
    std::istringstream fields(line);
    std::string dst, dstLen, src, srcLen, next, metric, ref, use, flags, name;
    if (!(fields >> dst >> dstLen >> src >> srcLen >> next >> metric >> ref >> use >> flags >> name))
      continue;
    // Thirty-two zeros with prefix length "00" are the IPv6 default route. An entry on the
    // loopback interface leads nowhere outside, so it is passed over.
    if (dst == std::string(32, '0') && dstLen == "00" && name != "lo") return name;
  }
  return {};
}

// The default route changes rarely and reading the routing table costs more than everything else
// an analytics event gathers, so one reading serves for a second.
std::string CachedDefaultRouteInterface() {
  static std::mutex mutex;
  static std::string name;
  static std::chrono::steady_clock::time_point readAt;
  static bool read = false;
  std::lock_guard lock(mutex);
  const auto now = std::chrono::steady_clock::now();
  // The lock is held during the reading, so threads arriving together share one result. An empty
  // name is kept for the second too, so a new connection may be noticed that much later.
  if (!read || now - readAt >= std::chrono::seconds(1)) {
    name = DefaultRouteInterface();
    readAt = now;
    read = true;
  }
  return name;
}

}  // namespace

NetworkStatus ReachabilityOfHost(std::string_view hostView) {
  std::string host(hostView);
  // Strips the brackets of a URL's IPv6 host: "[::1]" becomes "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (host.empty()) return NetworkStatus::NotReachable;
  if (host == "localhost") return NetworkStatus::ReachableViaWiFi;

  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  v4.sin_port = htons(9);
  // inet_pton accepts numeric addresses only, so a host name fails both attempts and falls through
  // to the default route.
  if (::inet_pton(AF_INET, host.c_str(), &v4.sin_addr) == 1)
    return RouteToAddress(reinterpret_cast<sockaddr*>(&v4), sizeof v4);
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  v6.sin6_port = htons(9);
  if (::inet_pton(AF_INET6, host.c_str(), &v6.sin6_addr) == 1)
    return RouteToAddress(reinterpret_cast<sockaddr*>(&v6), sizeof v6);

  const std::string name = CachedDefaultRouteInterface();
  if (name.empty()) return NetworkStatus::NotReachable;
  return KindOfInterface(name);
}

}  // namespace os
