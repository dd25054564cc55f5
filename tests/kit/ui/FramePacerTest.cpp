#include "kit/ui/FramePacer.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

constexpr double kRefresh = 1.0 / 60;

} // namespace

// A list scrolled by a timer at the display's rate: each tick's frame must be shown in its own
// refresh, though the timer fires a little early or late and drawing takes a few milliseconds.
TEST(FramePacerTest, ATimerAtTheDisplayRateGetsAFrameEveryTick)
{
    FramePacer pacer(kRefresh);
    const double jitter[] = { 0, 0.001, -0.0005, 0.002, -0.001, 0, 0.0015, -0.002 };
    int shown = 0;
    for (int tick = 0; tick < 240; ++tick) {
        double at = 10 + tick * kRefresh + jitter[tick % 8];
        double wait = pacer.secondsUntilNextFrame(at);
        EXPECT_LE(wait, 0.0041) << "tick " << tick << " waits no longer than the timer's jitter";
        if (wait < kRefresh / 2) {
            pacer.frameStarted(at + wait);
            ++shown;
        }
    }
    EXPECT_EQ(shown, 240);
}

TEST(FramePacerTest, AtMostOneFramePerRefreshAndALateFrameStartsAgain)
{
    FramePacer pacer(kRefresh);
    EXPECT_EQ(pacer.secondsUntilNextFrame(3), 0) << "the first frame at once";
    pacer.frameStarted(3);
    EXPECT_NEAR(pacer.secondsUntilNextFrame(3.005), kRefresh - 0.005, 1e-9) << "not twice in one refresh";
    EXPECT_EQ(pacer.secondsUntilNextFrame(3 + kRefresh), 0);

    // A frame more than half a refresh behind the grid: the next waits a whole refresh after it,
    // not the little left to the old grid's next line.
    pacer.frameStarted(3 + kRefresh * 1.7);
    EXPECT_NEAR(pacer.secondsUntilNextFrame(3 + kRefresh * 1.7), kRefresh, 1e-9);

    pacer.frameStarted(60); // after a rest
    EXPECT_NEAR(pacer.secondsUntilNextFrame(60), kRefresh, 1e-9);
    pacer.setRefreshInterval(1.0 / 120);
    pacer.frameStarted(60 + kRefresh);
    EXPECT_NEAR(pacer.secondsUntilNextFrame(60 + kRefresh), 1.0 / 120, 1e-9) << "a faster display";
}
