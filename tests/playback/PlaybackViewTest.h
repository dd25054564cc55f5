#pragma once

#include "kit/base/RunLoop.h"
#include "kit/ui/Window.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempHome.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The playback views' cases start from a fresh application in portrait on the manual clock,
// with a temporary home folder and a key window, and without sound.
class PlaybackViewTest : public kit::testing::TempHome {
protected:
    void SetUp() override
    {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        TempHome::SetUp();
        kit::testing::resetProcessState();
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

    void tap(kit::Point point)
    {
        window->sendTouch(kit::TouchPhase::Began, point);
        loop().advance(0.05);
        window->sendTouch(kit::TouchPhase::Ended, point);
    }

    // A drag in ten moves of 1/60 s each.
    void drag(kit::Point from, kit::Point to)
    {
        window->sendTouch(kit::TouchPhase::Began, from);
        for (int i = 1; i <= 10; ++i) {
            loop().advance(1.0 / 60);
            double f = i / 10.0;
            window->sendTouch(kit::TouchPhase::Moved, { from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f });
        }
        window->sendTouch(kit::TouchPhase::Ended, to);
    }

    std::shared_ptr<kit::Window> window;
};
