#pragma once

#include "kit/base/Value.h"

#include <string>

namespace kit {

class Application;

// What the launch hands over (a push notification's payload under "remoteNotification", ...).
using LaunchOptions = Dictionary;

// The app's side of the application's life: launch, leaving and re-entering the foreground,
// termination and URLs handed to the app. Every operation has a default that does nothing.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching(Application&, const LaunchOptions&) { return true; }
    virtual void willResignActive(Application&) { }
    virtual void didBecomeActive(Application&) { }
    virtual void didEnterBackground(Application&) { }
    virtual void willEnterForeground(Application&) { }
    virtual void willTerminate(Application&) { }
    // A URL given to the app by another one; answers whether the app handled it.
    virtual bool openURL(Application&, const std::string& /*url*/, const std::string& /*sourceApplication*/)
    {
        return false;
    }
};

} // namespace kit
