#pragma once

#include "kit/base/DispatchQueue.h"
#include "kit/net/ReachabilityMonitor.h"
#include "kit/net/UrlOpener.h"
#include "kit/ui/Application.h"
#include "kit/ui/AutomationDriver.h"
#include "src/app/AppDelegate.h"
#include "src/app/AppEnvironment.h"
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
        installFakes();
    }

    void TearDown() override
    {
        kit::DispatchQueue::global().waitIdle();
        delegate.reset();
        app().setDelegate(nullptr);
        AppUiTest::TearDown();
    }

    static kit::Application& app() { return kit::Application::shared(); }

    // Within a case, as between two runs of the app: every process-wide object back at its start
    // (what is stored in the home folder stays), with the fixture's fakes installed again.
    void startOver()
    {
        kit::DispatchQueue::global().waitIdle();
        delegate.reset();
        kit::testing::resetProcessState();
        loop().useManualClock(true);
        installFakes();
    }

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

    void installFakes()
    {
        kit::ReachabilityMonitor::setOverride(kit::NetworkStatus::WiFi);
        AppEnvironment::connect(app(), false);
        kit::UrlOpener::setLauncher([this](const std::vector<std::string>& arguments) {
            opened.push_back(arguments.back());
            return true;
        });
    }

    std::shared_ptr<AppDelegate> delegate;
    kit::AutomationDriver driver;
    // The addresses the URL opener handed to the browser.
    std::vector<std::string> opened;
};
