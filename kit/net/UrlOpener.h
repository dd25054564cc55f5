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
// read as an option. What xdg-open prints goes nowhere: whether it opened the address is told by
// how it ends, to onWillOpen or onCouldNotOpen, so the app leaves the screen only for a browser
// that has the address and otherwise says on screen why nothing opened.
class UrlOpener {
public:
    // Hands the argument vector to a program at once; false when the address did not open.
    using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;

    // Why an address did not open.
    enum class Failure {
        // Not an http or https address, or a malformed one.
        NotAWebAddress,
        // The browser could not be started, or the system has none for the address (xdg-open
        // ended in failure).
        NoBrowser,
    };

    static bool canOpen(std::string_view url);
    // Main thread. False when the address cannot be opened or xdg-open could not be started,
    // which onCouldNotOpen is told at once. Otherwise xdg-open runs, and how it ends is told later
    // on the main thread: onWillOpen when it handed the address to a browser, onCouldNotOpen when
    // it found none. A launcher answers at once, and onWillOpen or onCouldNotOpen is told then.
    static bool open(std::string_view url);

    // Replaces how programs are started (tests and headless runs record instead of spawning);
    // an empty launcher restores xdg-open.
    static void setLauncher(Launcher launcher);

    // Called on the main thread with the address once a browser has it and is about to come up:
    // the application goes to the background here, and becomes active again when the user comes
    // back.
    static std::function<void(const std::string& url)> onWillOpen;
    // Called on the main thread with an address that did not open and why.
    static std::function<void(const std::string& url, Failure why)> onCouldNotOpen;

private:
    static bool spawn(const std::vector<std::string>& arguments);
    static void willOpen(const std::string& url);
    static void couldNotOpen(const std::string& url, Failure why);
};

} // namespace kit
