/*
 * Tests BufferingMonitor, built with a buffer size of 1000 bytes, by feeding it one snapshot per
 * step and checking the change it reports and its progress after each.
 */
#include "kit/media/BufferingMonitor.h"

#include <gtest/gtest.h>

using kit::BufferingMonitor;
using Change = BufferingMonitor::Change;

namespace {

struct Step {
    double now;
    bool playing;
    bool starved;
    bool endOfInput;
    std::int64_t queuedBytes;
    Change expected;
    int progress;
};

void run(const std::vector<Step>& steps)
{
    BufferingMonitor monitor(1000);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& step = steps[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(monitor.update({ step.now, step.playing, step.starved, step.endOfInput, step.queuedBytes }),
            step.expected);
        EXPECT_EQ(monitor.progress(), step.progress);
    }
}

TEST(BufferingMonitorTest, ARunStartsAfterALastingStarvationAndEndsAtTheBufferSize)
{
    // Starvation while playing must last 0.1 s before a run starts. Progress is queued bytes as a
    // percent of 1000 (250 gives 25) and never falls within a run (120 keeps 25). An unchanged
    // percent reports None, and 1000 ends the run.
    run({
        { 0.00, true, true, false, 0, Change::None, 0 },
        { 0.05, true, true, false, 0, Change::None, 0 },
        { 0.10, true, true, false, 0, Change::Started, 0 },
        { 0.20, false, false, false, 250, Change::Progressed, 25 },
        { 0.25, false, false, false, 259, Change::None, 25 },
        { 0.27, false, false, false, 120, Change::None, 25 },
        { 0.30, false, false, false, 990, Change::Progressed, 99 },
        { 0.40, false, false, false, 1000, Change::Ended, 100 },
        { 0.50, true, false, false, 400, Change::None, 40 },
    });
}

TEST(BufferingMonitorTest, ShortGapsAndPausesStartNothing)
{
    // Starvation broken at 0.08 s restarts the wait, and a paused step does not count. The end of
    // input reads as 100 without starting a run.
    run({
        { 0.00, true, true, false, 0, Change::None, 0 },
        { 0.08, true, false, false, 300, Change::None, 30 },
        { 0.12, true, true, false, 0, Change::None, 0 },
        { 0.20, false, true, false, 0, Change::None, 0 },
        { 0.30, true, true, false, 0, Change::None, 0 },
        { 0.35, true, true, true, 0, Change::None, 100 },
        { 0.50, true, true, true, 0, Change::None, 100 },
    });
}

TEST(BufferingMonitorTest, TheEndOfInputEndsARun)
{
    run({
        { 0.0, true, true, false, 0, Change::None, 0 },
        { 0.2, true, true, false, 100, Change::Started, 10 },
        { 0.3, false, false, true, 300, Change::Ended, 100 },
    });
}

} // namespace
