#pragma once

#include "kit/base/RunLoop.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

// Every kit/ui case starts from a fresh application on the manual clock, with a temporary home
// folder, and leaves nothing behind.
class UiTest : public kit::testing::TempHome {
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        kit::testing::resetProcessState();
        loop().useManualClock(true);
    }

    void TearDown() override
    {
        kit::testing::resetProcessState();
        TempHome::TearDown();
    }

    static kit::RunLoop& loop() { return kit::RunLoop::main(); }

    // A key, visible window of the screen's size.
    static std::shared_ptr<kit::Window> makeWindow()
    {
        auto window = kit::Window::make();
        window->makeKeyAndVisible();
        return window;
    }

    // A finger down and up at one window point, 0.05 s apart.
    static void tap(kit::Window& window, kit::Point point)
    {
        window.sendTouch(kit::TouchPhase::Began, point);
        loop().advance(0.05);
        window.sendTouch(kit::TouchPhase::Ended, point);
    }

    // A drag in `steps` moves of 1/60 s each; `hold` seconds still before lifting.
    static void drag(kit::Window& window, kit::Point from, kit::Point to, int steps = 10, double hold = 0)
    {
        window.sendTouch(kit::TouchPhase::Began, from);
        for (int i = 1; i <= steps; ++i) {
            loop().advance(1.0 / 60);
            double f = static_cast<double>(i) / steps;
            window.sendTouch(kit::TouchPhase::Moved, { from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f });
        }
        loop().advance(hold);
        window.sendTouch(kit::TouchPhase::Ended, to);
    }
};
