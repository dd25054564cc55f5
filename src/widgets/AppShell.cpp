/*
 * Casts the shared application's delegate to the shell; empty for any other delegate.
 */
#include "src/widgets/AppShell.h"

#include "kit/ui/Application.h"

std::shared_ptr<AppShell> AppShell::shared()
{
    return std::dynamic_pointer_cast<AppShell>(kit::Application::shared().delegate());
}
