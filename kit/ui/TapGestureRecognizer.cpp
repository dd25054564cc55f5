/*
 * Counts taps in a series and ends once the required count is reached. Each lift that falls short
 * posts a timed wait that fails the series. m_series is bumped by every touch down, short lift and
 * reset, so a wait posted earlier finds a different number and does nothing.
 */
#include "kit/ui/TapGestureRecognizer.h"

#include "kit/base/RunLoop.h"

#include <cmath>

namespace kit {

namespace {

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::make(int numberOfTapsRequired)
{
    auto recognizer = std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer);
    recognizer->setNumberOfTapsRequired(numberOfTapsRequired);
    return recognizer;
}

void TapGestureRecognizer::setNumberOfTapsRequired(int taps)
{
    // Fewer than one tap is taken as one.
    m_numberOfTapsRequired = std::max(1, taps);
}

void TapGestureRecognizer::touchBegan(const Touch& touch)
{
    // A new touch down outdates the wait posted by the last lift.
    ++m_series;
    // A later tap may land up to 40 points (four times kAllowableMovement) from the previous tap's
    // down point.
    if (m_taps > 0 && distance(touch.locationInWindow, m_downLocation) > 4 * kAllowableMovement)
        return setState(State::Failed);
    m_downLocation = touch.locationInWindow;
}

void TapGestureRecognizer::touchMoved(const Touch& touch)
{
    if (distance(touch.locationInWindow, m_downLocation) > kAllowableMovement)
        setState(State::Failed);
}

void TapGestureRecognizer::touchEnded(const Touch& touch)
{
    if (distance(touch.locationInWindow, m_downLocation) > kAllowableMovement)
        return setState(State::Failed);
    if (++m_taps >= m_numberOfTapsRequired)
        return setState(State::Ended);
    // Unless another touch comes down within 0.35 s, this wait fails the series.
    int series = ++m_series;
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    RunLoop::main().postAfter(kMaximumIntervalBetweenTaps, [weak, series] {
        auto recognizer = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (recognizer && recognizer->m_series == series && recognizer->state() == State::Possible)
            recognizer->setState(State::Failed);
    });
}

void TapGestureRecognizer::touchCancelled(const Touch&)
{
    setState(State::Failed);
}

void TapGestureRecognizer::reset()
{
    m_taps = 0;
    // Outdates any wait still pending from the series just finished.
    ++m_series;
}

} // namespace kit
