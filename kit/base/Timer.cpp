/*
 * Holds a timer's interval, repeat flag and action. Scheduling, firing, invalidating, validity and
 * fire time are all handed to RunLoop::main(), which keeps each timer's book-keeping under its own
 * lock.
 */
#include "kit/base/Timer.h"

#include "kit/base/RunLoop.h"

namespace kit {

namespace {

// A repeating timer never fires more often than this, so a zero interval cannot spin the loop.
constexpr double kShortestRepeat = 0.0001;

double clampedInterval(double interval, bool repeats)
{
    // The negated comparison also catches NaN, so a negative or NaN interval on a repeating timer
    // becomes 0.0001. A one-shot timer keeps its interval as given.
    return repeats && !(interval >= kShortestRepeat) ? kShortestRepeat : interval;
}

} // namespace

std::shared_ptr<Timer> Timer::schedule(double interval, bool repeats, Action action)
{
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(action));
    RunLoop::main().addTimer(timer);
    return timer;
}

Timer::Timer(double interval, bool repeats, Action action)
    : m_interval(clampedInterval(interval, repeats))
    , m_repeats(repeats)
    , m_action(std::move(action))
{
}

void Timer::fire()
{
    RunLoop::main().fireTimerNow(*this);
}

void Timer::invalidate()
{
    RunLoop::main().invalidateTimer(*this);
}

bool Timer::isValid() const
{
    return RunLoop::main().isTimerValid(*this);
}

double Timer::interval() const
{
    return m_interval;
}

bool Timer::repeats() const
{
    return m_repeats;
}

double Timer::fireTime() const
{
    return RunLoop::main().timerFireTime(*this);
}

} // namespace kit
