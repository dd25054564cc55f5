#pragma once

namespace kit {
class Application;
}

// Connects the application to the rest of the platform: web addresses leave the app only through
// kit's URL opener (http and https, started without a shell), and the app goes to the background
// once a browser has the address, a web page's link included; an address that does not open (no
// browser, not a web address) leaves the app as it was, with a toast that says so; the
// application volume is the gain of every media player's audio.
class AppEnvironment {
public:
    AppEnvironment() = delete;

    // Headless, no browser is started: the opener takes the address and the app goes to the
    // background as if one had come up, until the driver brings it back.
    static void connect(kit::Application& application, bool headless);

    // The toast of an address that did not open.
    static constexpr const char* kCannotOpenLinkText = "无法打开链接";
};
