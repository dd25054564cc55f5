#pragma once

#include "kit/ui/Application.h"
#include "src/app/AppDelegate.h"

#include <memory>

// A shell, not launched, as the shared application's delegate: a page built on its own opens what
// it asks the shell to open (the play page, the rate-the-app page) as it does in the app. Resetting
// the process state takes it away again.
inline std::shared_ptr<AppDelegate> installShell()
{
    auto shell = std::make_shared<AppDelegate>();
    kit::Application::shared().setDelegate(shell);
    return shell;
}
