#pragma once

#include "kit/base/DispatchQueue.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/net/UrlOpener.h"
#include "kit/services/AnalyticsService.h"
#include "kit/services/LocalNotificationScheduler.h"
#include "kit/services/PushService.h"
#include "kit/services/ShareService.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Toast.h"
#include "src/app/AppDelegate.h"
#include "src/app/AppEnvironment.h"
#include "src/store/KSBsharedManger.h"
#include "tests/support/AppUiTest.h"

#include <string>
#include <vector>

// A case of the shell: the app's services back at their start, the network on Wi-Fi, and web
// addresses going through kit's URL opener to a launcher that only records them.
class ShellTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        resetServices();
        kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
        AppEnvironment::connect(app(), false);
        kit::UrlOpener::setLauncher([this](const std::vector<std::string>& arguments) {
            opened.push_back(arguments.back());
            return true;
        });
    }

    void TearDown() override
    {
        kit::DispatchQueue::global().waitIdle();
        delegate.reset();
        app().setDelegate(nullptr);
        resetServices();
        kit::ReachabilityMonitor::setOverride(std::nullopt);
        kit::UrlOpener::setLauncher({});
        AppUiTest::TearDown();
    }

    static kit::Application& app() { return kit::Application::shared(); }

    // The app's launch into the fixture's window, then one pass of the loop (layout and the first
    // reachability report).
    void launch()
    {
        delegate = std::make_shared<AppDelegate>();
        delegate->setWindow(window);
        app().setDelegate(delegate);
        app().launch();
        loop().advance(0.01);
    }

    static void resetServices()
    {
        kit::PushService::shared().reset();
        kit::LocalNotificationScheduler::shared().reset();
        kit::AnalyticsService::shared().reset();
        kit::ShareService::shared().reset();
        kit::Toast::shared()->hide();
        auto& shared = KSBsharedManger::startManger();
        shared.setNavItems({});
        shared.setNetworkStatus(KSBNetworkStatusUnknown);
        shared.setUid({});
    }

    std::shared_ptr<AppDelegate> delegate;
    kit::AutomationDriver driver;
    // The addresses the URL opener handed to the browser.
    std::vector<std::string> opened;
};
