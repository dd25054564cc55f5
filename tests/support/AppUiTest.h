#pragma once

#include "kit/base/RunLoop.h"
#include "kit/ui/Toast.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "tests/support/MainLoopWait.h"
#include "tests/support/ProcessState.h"
#include "tests/support/RefusedAddress.h"
#include "tests/support/TempHome.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// A case of the app's pages and widgets: a fresh home folder, every process-wide object fresh, the
// app's addresses at a port of the case's own that refuses every connection (a case with a server
// points them at it), the application on the manual clock, and a key window of the screen's size.
class AppUiTest : public kit::testing::TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        kit::testing::resetProcessState();
        m_refused.pointTheAppHere();
        loop().useManualClock(true);
        window = kit::Window::make();
        window->makeKeyAndVisible();
    }

    void TearDown() override
    {
        window.reset();
        kit::testing::resetProcessState();
        TempHome::TearDown();
    }

    static kit::RunLoop& loop() { return kit::RunLoop::main(); }

    // Runs the main loop until `condition` holds (replies, players and pictures come from other
    // threads); the manual clock stays where it is (awaiting::mainLoopUntil).
    static bool waitFor(const std::function<bool()>& condition, awaiting::Caller where = {})
    {
        return awaiting::mainLoopUntil(condition, where);
    }

    // A finger down and up at one window point, 0.05 s apart.
    void tap(kit::Point point)
    {
        window->sendTouch(kit::TouchPhase::Began, point);
        loop().advance(0.05);
        window->sendTouch(kit::TouchPhase::Ended, point);
    }

    // A finger dragged from one window point to another in `steps` moves of 1/60 s each, then
    // lifted.
    // A move every `interval` seconds of the manual clock.
    void drag(kit::Point from, kit::Point to, int steps = 10, double interval = 1.0 / 60)
    {
        window->sendTouch(kit::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            loop().advance(interval);
            const double f = static_cast<double>(i) / steps;
            window->sendTouch(kit::TouchPhase::Moved, { from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f });
        }
        window->sendTouch(kit::TouchPhase::Ended, to);
    }

    // Frames are kept as a centre and a size, so a computed edge may differ in its last bits.
    static ::testing::AssertionResult sameRect(const kit::Rect& actual, const kit::Rect& expected)
    {
        auto near = [](double a, double b) { return std::abs(a - b) < 1e-9; };
        if (near(actual.x(), expected.x()) && near(actual.y(), expected.y()) && near(actual.width(), expected.width())
            && near(actual.height(), expected.height()))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << ", " << actual.height()
            << ") is not (" << expected.x() << ", " << expected.y() << ", " << expected.width() << ", "
            << expected.height() << ")";
    }

    // What lies over the root page in the window, the toast aside: nothing while no overlay, ad
    // page or alert covers the page.
    std::vector<std::shared_ptr<kit::View>> viewsOverThePage() const
    {
        std::vector<std::shared_ptr<kit::View>> over;
        const auto root = window->rootViewController();
        for (const auto& view : window->subviews()) {
            const bool rootView = root && root->isViewLoaded() && view == root->view();
            if (!rootView && view != kit::Toast::shared())
                over.push_back(view);
        }
        return over;
    }

    std::shared_ptr<kit::Window> window;

private:
    nv::testing::RefusedAddress m_refused;
};
