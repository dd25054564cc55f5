/*
 * Checks Timer on the manual clock. Timers fire in deadline order, with ties in scheduling order,
 * and repeating timers keep their phase. Invalidating a timer stops it and frees its action, and
 * the loop holds each timer only until it is done. fire runs the action at once, and repeat
 * intervals have a floor. recordFires appends elapsed() to m_fires so each case can compare fire
 * times.
 */
#include "kit/base/Timer.h"

#include "tests/kit/base/ManualClockTest.h"

#include <string>
#include <utility>
#include <vector>

using kit::Timer;

namespace {

class TimerTest : public ManualClockTest {
protected:
    // An action that notes the elapsed time of every fire.
    Timer::Action recordFires()
    {
        // The action captures this, so it is valid only while the fixture lives; every case here
        // invalidates, finishes or resets its timers first.
        return [this](Timer&) { m_fires.push_back(elapsed()); };
    }

    std::vector<double> m_fires;
};

TEST_F(TimerTest, FiresInTimeOrderWithTiesInSchedulingOrder)
{
    std::vector<std::pair<std::string, double>> fired;
    // "a" and "a2" are both due at 0.1 and fire in the order they were scheduled.
    for (auto [name, delay] :
        std::vector<std::pair<std::string, double>> { { "c", 0.3 }, { "a", 0.1 }, { "b", 0.2 }, { "a2", 0.1 } })
        Timer::schedule(delay, false, [&, name = name](Timer&) { fired.emplace_back(name, elapsed()); });

    loop().advance(1);

    std::vector<std::pair<std::string, double>> expected { { "a", 0.1 }, { "a2", 0.1 }, { "b", 0.2 }, { "c", 0.3 } };
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(elapsed(), 1);
}

TEST_F(TimerTest, RepeatingTimerFiresAtEveryIntervalAsTheClockAdvances)
{
    auto timer = Timer::schedule(0.1, true, recordFires());

    // Split advances still hit each 0.1 deadline: 0.1, 0.2 and 0.3 in the first advance, 0.4 in
    // the second. The timer stays valid afterwards.
    loop().advance(0.35);
    loop().advance(0.05);

    EXPECT_EQ(m_fires, (std::vector<double> { 0.1, 0.2, 0.3, 0.4 }));
    EXPECT_TRUE(timer->isValid());
}

TEST_F(TimerTest, RepeatingTimerThatMissedFiresFiresOnceAndKeepsItsPhase)
{
    auto timer = Timer::schedule(1, true, recordFires());
    loop().advance(1);

    // The clock jumps from 1 to 11.5 without firing. runPending then fires the overdue timer once
    // at 11.5, not ten times, and the next fire is at 12, keeping the 1 s phase set at scheduling.
    loop().advanceWithoutFiring(10.5);
    loop().runPending();
    loop().advance(0.5);

    EXPECT_EQ(m_fires, (std::vector<double> { 1, 11.5, 12 }));
}

TEST_F(TimerTest, InvalidateFromInsideItsOwnActionStopsItAndReleasesTheAction)
{
    auto captured = std::make_shared<std::string>("still here");
    std::weak_ptr<std::string> watch = captured;
    int fires = 0;
    // captured is moved into the action, which becomes its only owner. Once the second fire
    // invalidates the timer, the action is released and watch expires, while the running action
    // can still read its capture.
    auto timer = Timer::schedule(1, true, [&, captured = std::move(captured)](Timer& self) {
        if (++fires == 2)
            self.invalidate();
        EXPECT_EQ(*captured, "still here"); // the running action keeps its captures
    });

    loop().advance(10);

    EXPECT_EQ(fires, 2);
    EXPECT_FALSE(timer->isValid());
    EXPECT_TRUE(watch.expired());
}

TEST_F(TimerTest, TheLoopKeepsATimerAliveUntilItIsDone)
{
    // A weak_ptr holds no reference, so the one-shot stays alive only because the loop holds it
    // until it fires at 1. The repeating timer is let go once its own action invalidates it.
    std::weak_ptr<Timer> oneShot = Timer::schedule(1, false, recordFires());
    std::weak_ptr<Timer> repeating = Timer::schedule(1, true, [](Timer& self) { self.invalidate(); });
    // An action that holds its own timer makes a cycle, which invalidating breaks.
    std::weak_ptr<Timer> cycle;
    {
        // The action captures holder, and holder owns the timer that owns the action, which forms
        // a cycle. invalidate releases the action and with it the holder.
        auto holder = std::make_shared<std::shared_ptr<Timer>>();
        *holder = Timer::schedule(5, true, [holder](Timer&) {});
        cycle = *holder;
        (*holder)->invalidate();
    }

    EXPECT_FALSE(oneShot.expired());
    loop().advance(1);

    EXPECT_TRUE(oneShot.expired());
    EXPECT_TRUE(repeating.expired());
    EXPECT_TRUE(cycle.expired());
}

TEST_F(TimerTest, FireRunsTheActionNow)
{
    struct Case {
        bool repeats;
        std::vector<double> fires;
        bool validAfter;
    };
    // fire runs the action at once, at 0. A one-shot timer is then done, while a repeating timer
    // keeps its schedule and still fires at 1 and 2. After invalidate, fire does nothing, and
    // reset clears the loop before the next case.
    for (const Case& c : { Case { false, { 0 }, false }, Case { true, { 0, 1, 2 }, true } }) {
        SCOPED_TRACE(c.repeats ? "repeating" : "one-shot");
        m_fires.clear();
        auto timer = Timer::schedule(1, c.repeats, recordFires());

        timer->fire();
        loop().advance(2);

        EXPECT_EQ(m_fires, c.fires);
        EXPECT_EQ(timer->isValid(), c.validAfter);
        timer->invalidate();
        timer->fire();
        EXPECT_EQ(m_fires, c.fires);
        loop().reset();
    }
}

TEST_F(TimerTest, RepeatingIntervalIsKeptAboveZero)
{
    for (double interval : { 0.0, -1.0 }) {
        m_fires.clear();
        auto timer = Timer::schedule(interval, true, recordFires());

        loop().advance(0.001);

        // An interval of 0 or below is raised to 0.0001, so advancing by 0.001 gives 0.001 /
        // 0.0001 = 10 fires.
        EXPECT_EQ(timer->interval(), 0.0001);
        EXPECT_EQ(m_fires.size(), 10u);
        timer->invalidate();
    }
}

} // namespace
