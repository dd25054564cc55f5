/*
 * Tracks one touch's window positions to recognize a drag and report its translation and speed.
 * touchBegan sets the start point and clears the samples, and every touch event then passes
 * through addSample, which records the current point and time and trims old samples. touchMoved
 * moves the state from Possible to Began, or to Failed if a view below claims the drag, once the
 * finger is kMinimumMovement from the start. Translation and velocity are read from the start
 * point, the current point and the samples, converted into the view the caller asks for.
 */
#include "kit/ui/PanGestureRecognizer.h"

#include "kit/ui/View.h"

#include <cmath>

namespace kit {

namespace {

constexpr double kVelocityWindow = 0.1;

} // namespace

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::make()
{
    return std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer);
}

// Both ends are converted before subtracting, so the view's offset cancels and only its scale or
// rotation acts on the vector.
Point PanGestureRecognizer::windowVectorIn(const View* view, Point from, Point to) const
{
    if (!view)
        return to - from;
    return view->convertFromWindow(to) - view->convertFromWindow(from);
}

Point PanGestureRecognizer::translationInView(const View* view) const
{
    return windowVectorIn(view, m_start, m_current);
}

// Moves m_start so that translationInView(view) then returns `translation`; a zero translation
// puts m_start on m_current.
void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    if (!view) {
        m_start = m_current - translation;
        return;
    }
    m_start = view->convertToWindow(view->convertFromWindow(m_current) - translation);
}

Point PanGestureRecognizer::velocityInView(const View* view) const
{
    if (m_samples.size() < 2)
        return {};
    const Sample& last = m_samples.back();
    // The finger has stood still longer than the window: unmoved touches add no sample but still
    // advance m_lastTouchTime.
    if (m_lastTouchTime - last.time > kVelocityWindow)
        return {};
    // Back from the sample before the last over the window, and further while no time has passed.
    std::size_t first = m_samples.size() - 2;
    // Samples at 0.00, 0.05, 0.12 and 0.15: first starts at 0.12, steps to 0.05 (0.15 − 0.05 ≤
    // 0.1), stops before 0.00, so elapsed is 0.10.
    while (
        first > 0 && (last.time - m_samples[first - 1].time <= kVelocityWindow || m_samples[first].time >= last.time))
        --first;
    double elapsed = last.time - m_samples[first].time;
    // Reached when the walk hit the front and found no earlier time.
    if (elapsed <= 0)
        return {};
    Point moved = windowVectorIn(view, m_samples[first].location, last.location);
    return { moved.x / elapsed, moved.y / elapsed };
}

void PanGestureRecognizer::addSample(const Touch& touch)
{
    m_current = touch.locationInWindow;
    m_lastTouchTime = touch.timestamp;
    // Only a real move adds a sample, so a resting finger keeps its last move's time for
    // velocityInView.
    if (!m_samples.empty() && m_samples.back().location == touch.locationInWindow)
        return;
    m_samples.push_back({ touch.locationInWindow, touch.timestamp });
    // What the velocity reads: the window's samples and the one before them.
    while (m_samples.size() > 2 && touch.timestamp - m_samples[1].time > kVelocityWindow)
        m_samples.pop_front();
}

void PanGestureRecognizer::touchBegan(const Touch& touch)
{
    m_start = touch.locationInWindow;
    m_samples.clear();
    addSample(touch);
}

void PanGestureRecognizer::touchMoved(const Touch& touch)
{
    addSample(touch);
    // Once begun, each move reports Changed, even if the finger returns within the threshold.
    if (state() != State::Possible) {
        setState(State::Changed);
        return;
    }
    Point moved = m_current - m_start;
    if (std::hypot(moved.x, moved.y) < kMinimumMovement)
        return;
    setState(isClaimedBelow(moved) ? State::Failed : State::Began);
}

void PanGestureRecognizer::touchEnded(const Touch& touch)
{
    addSample(touch);
    // A touch that ends before the drag began fails it rather than ending it.
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

void PanGestureRecognizer::touchCancelled(const Touch& touch)
{
    addSample(touch);
    setState(state() == State::Possible ? State::Failed : State::Cancelled);
}

// Only the samples are cleared; m_start and m_current wait for the next touchBegan.
void PanGestureRecognizer::reset()
{
    m_samples.clear();
}

// Asks the touched view and its superviews up to, but not including, this recognizer's view; an
// expired touch view asks none.
bool PanGestureRecognizer::isClaimedBelow(Point translation) const
{
    auto own = view();
    for (auto v = lastTouch().view.lock(); v && v != own; v = v->superview())
        if (v->claimsPan(translation))
            return true;
    return false;
}

} // namespace kit
