#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// Opens a web address outside the app, in the desktop's browser (xdg-open). Only http and https
// addresses can be opened; anything else, or a malformed address, "cannot be opened" and the
// caller learns so. The program is started with an argument vector, never through a shell, and
// the address is passed in its normal form, which begins with its scheme, so it can never be
// read as an option.
class UrlOpener {
public:
    // Starts a program from its argument vector; false when it could not be started.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    static bool canOpen(std::string_view url);
    // Main thread. Launches, then tells onWillOpen; false when the address cannot be opened or
    // the browser could not be started.
    static bool open(std::string_view url);

    // Replaces how programs are started (tests and headless runs record instead of spawning);
    // an empty launcher restores xdg-open.
    static void setLauncher(Launcher launcher);

    // Called with the address once the browser has it and is about to come up: the application
    // resigns active here, and becomes active again when the user comes back.
    static std::function<void(const std::string& url)> onWillOpen;

private:
    static bool spawn(const std::vector<std::string>& arguments);
};

} // namespace kit
