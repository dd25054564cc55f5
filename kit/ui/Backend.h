#pragma once

namespace kit {

// Where the app's window goes: an SDL window for people, or nowhere (headless, for tests and
// scripts). A backend runs the main loop until the application terminates.
class Backend {
public:
    virtual ~Backend() = default;
    // Runs until the application terminates; 0, or a non-zero status when it could not start.
    virtual int run() = 0;
    // Handles the window's pending events and draws what changed, without waiting (the
    // automation driver calls it between the steps of a script).
    virtual void pump() = 0;
};

} // namespace kit
