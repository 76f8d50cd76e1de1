#pragma once
#include <string_view>

namespace os {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// Whether a host could be reached now, and over which kind of link, without sending anything and
// without waiting for name resolution: a numeric address is routed by the kernel, a name is
// judged by the default route (read at most once a second). Wired links count as Wi-Fi,
// mobile-broadband links (wwan*, rmnet*, ppp*) as cellular. Safe from any thread.
NetworkStatus ReachabilityOfHost(std::string_view host);

}  // namespace os
