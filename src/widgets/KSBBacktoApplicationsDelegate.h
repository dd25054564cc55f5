#pragma once

// The page told when the app leaves the foreground and comes back (the play page, the rate-the-app
// page); it sits in the shell's KBackAppDelegate slot.
class KSBBacktoApplicationsDelegate {
public:
    virtual ~KSBBacktoApplicationsDelegate() = default;

    // The app became active again.
    virtual void backApplication() = 0;
    // The app is resigning the active state.
    virtual void OutApplication() = 0;
};
