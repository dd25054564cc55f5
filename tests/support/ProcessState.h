#pragma once

#include "kit/base/DispatchQueue.h"
#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/base/UserDefaults.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/ImageLoader.h"
#include "kit/services/LocalNotificationScheduler.h"
#include "kit/services/PushService.h"
#include "kit/services/ShareService.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TouchDispatcher.h"

namespace kit::testing {

// Returns every process-wide object a case may have changed to its state at start, so that no case
// sees what the one before left. Call it after the case's home folder is set (settings and defaults
// are read from there) and before the case installs its own fakes (an image fetch, a network).
inline void resetProcessState()
{
    // The image loader first: its workers' answers would otherwise land on the fresh run loop.
    ImageLoader::shared().reset();
    DispatchQueue::global().waitIdle();
    RunLoop::main().reset();
    Animator::shared().reset();
    TouchDispatcher::shared().reset();
    Application::shared().reset();
    Screen::main().reset();
    Device::current().reset();
    PushService::shared().reset();
    LocalNotificationScheduler::shared().reset();
    AnalyticsService::shared().reset();
    ShareService::shared().reset();
    Settings::shared().reload();
    UserDefaults::resetForTesting();
}

} // namespace kit::testing
