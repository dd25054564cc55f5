#pragma once

#include <optional>
#include <string_view>

namespace kit {

// How the network is reached, with the values the app's pages were written against.
enum class NetworkStatus {
    None = 0,
    Cellular = 1,
    WiFi = 2,
};

// "none", "cellular" or "wifi" (any case); nothing for any other text.
std::optional<NetworkStatus> networkStatusFromName(std::string_view name);
const char* networkStatusName(NetworkStatus status);

} // namespace kit
