#pragma once

#include "kit/net/NetworkStatus.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The network status as the kernel's routing tables tell it: the default route's interface is
// the way out; a wwan-type interface counts as cellular, any other interface that is up as
// Wi-Fi, and no default route as none. Reading procfs and sysfs never blocks and needs no DNS.
class RouteTable {
public:
    static NetworkStatus systemStatus();

    // The interface of the usable IPv4 default route with the lowest metric, from the text of
    // /proc/net/route.
    static std::optional<std::string> ipv4DefaultInterface(std::string_view table);
    // The same for IPv6, from the text of /proc/net/ipv6_route (loopback and reject routes skipped).
    static std::optional<std::string> ipv6DefaultInterface(std::string_view table);
    // From the interface name and the text of its /sys/class/net/<name>/uevent.
    static bool isCellular(std::string_view interfaceName, std::string_view uevent);
    // From the text of /sys/class/net/<name>/operstate ("unknown" is how many virtual links say up).
    static bool isUp(std::string_view operstate);
};

} // namespace kit
