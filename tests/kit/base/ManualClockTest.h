#pragma once

#include "kit/base/RunLoop.h"
#include "tests/support/FreshProcess.h"

#include <gtest/gtest.h>

#include <cmath>

// A fixture for tests on the manual clock: each case starts on an empty loop at the clock's fixed
// start and leaves nothing behind.
class ManualClockTest : public kit::testing::FreshProcess {
protected:
    void SetUp() override
    {
        FreshProcess::SetUp();
        loop().useManualClock(true);
        m_start = loop().now();
    }

    static kit::RunLoop& loop() { return kit::RunLoop::main(); }
    // Seconds on the manual clock since the case began, to the microsecond, so tables of
    // expected times compare exactly.
    double elapsed() const { return std::round((loop().now() - m_start) * 1e6) / 1e6; }

private:
    double m_start { 0 };
};
