/*
 * Maps the three statuses to lower-case names and back, matching names case-insensitively against
 * that same table.
 */
#include "kit/net/NetworkStatus.h"

#include "kit/net/HttpHeaders.h"

namespace kit {

std::optional<NetworkStatus> networkStatusFromName(std::string_view name)
{
    for (auto status : { NetworkStatus::None, NetworkStatus::Cellular, NetworkStatus::WiFi }) {
        if (equalsIgnoringCase(name, networkStatusName(status)))
            return status;
    }
    return std::nullopt;
}

const char* networkStatusName(NetworkStatus status)
{
    switch (status) {
    case NetworkStatus::None:
        return "none";
    case NetworkStatus::Cellular:
        return "cellular";
    case NetworkStatus::WiFi:
        return "wifi";
    }
    // Reached only for a value outside the enumerators, such as one cast from 7.
    return "none";
}

} // namespace kit
