#pragma once

#include <string>

namespace kit {

class Uuid {
public:
    // A random (version 4) UUID in upper case, "8-4-4-4-12" hex digits; empty if the random
    // source fails.
    static std::string generate();
};

} // namespace kit
