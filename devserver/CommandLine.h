#pragma once

#include "devserver/ServerOptions.h"

#include <optional>
#include <string>
#include <vector>

namespace devserver {

// The command line of nurrivideo-devserver.
class CommandLine {
public:
    struct Result {
        std::optional<ServerOptions> options; // empty on --help or an error
        bool showHelp { false };
        std::string error;
    };

    static Result parse(const std::vector<std::string>& arguments, ServerOptions defaults);
    static std::string help();
};

} // namespace devserver
