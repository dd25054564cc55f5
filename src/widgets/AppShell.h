#pragma once

#include "kit/ui/Orientation.h"
#include "src/widgets/KSBBacktoApplicationsDelegate.h"
#include "src/widgets/KSBNetDelegateClass.h"
#include "src/widgets/KSBNetDelegateMine.h"
#include "src/widgets/KSBNetDelegateRecommend.h"
#include "src/widgets/KSBPushDelegate.h"
#include "src/widgets/PageRouter.h"

#include <functional>
#include <memory>

namespace kit {
class ViewController;
class Window;
} // namespace kit

// The shell as its pages see it, implemented by the application's delegate: the router, the slots
// through which the shell tells a page of the network, of messages and of the app leaving and
// coming back, the drawer's rotation handler and left page, and the window. Pages reach the shell
// through this alone, so they never include it. Main thread only.
class AppShell : public PageRouter {
public:
    // The shared application's delegate when it is the shell; empty otherwise (a page built on its
    // own in a test).
    static std::shared_ptr<AppShell> shared();

    // Slots: each holds its page weakly; an empty pointer clears it.
    virtual void setKdelegate(std::weak_ptr<KSBPushDelegate> page) = 0;
    virtual void setKNetdelegateRecommend(std::weak_ptr<KSBNetDelegateRecommend> page) = 0;
    virtual void setKNetdelegateClass(std::weak_ptr<KSBNetDelegateClass> page) = 0;
    virtual void setKNetdelegateMine(std::weak_ptr<KSBNetDelegateMine> page) = 0;
    virtual void setKBackAppDelegate(std::weak_ptr<KSBBacktoApplicationsDelegate> page) = 0;

    virtual const std::shared_ptr<kit::Window>& window() const = 0;

    // The handler the drawer runs inside each rotation it answers, with the new orientation and the
    // rotation's duration (one at a time: a new one replaces the last). Nothing without a drawer.
    using RotationHandler = std::function<void(kit::InterfaceOrientation, double duration)>;
    virtual void setRotationHandler(RotationHandler handler) = 0;
    // The drawer's left page; empty without a drawer.
    virtual std::shared_ptr<kit::ViewController> leftPage() const = 0;
};
