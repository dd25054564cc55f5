#pragma once

#include "devserver/FailureRule.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// How one run of the server is set up.
struct ServerOptions {
    int port { 8800 };                 // 0: a free 4-digit port with a free one after it
    std::optional<int> cloudPort;      // none: port + 1, whatever the port (4 or 5 digits)
    std::filesystem::path dataFolder;  // the catalogue
    std::filesystem::path mediaFolder; // what scripts/make-media made
    std::vector<FailureRule> failures;
    std::optional<std::filesystem::path> scenario;
    std::optional<std::string> iosDownload;
    std::size_t throttleBytesPerSecond { 64 * 1024 };
    std::optional<double> clock; // stop the clock at this time (seconds since 1970)
    bool configureApp { false }; // write the addresses into the app's settings file
    bool quiet { false };        // no line per API call

    // The data folder next to the sources, and the media cache folder.
    static ServerOptions defaults();
};

} // namespace devserver
