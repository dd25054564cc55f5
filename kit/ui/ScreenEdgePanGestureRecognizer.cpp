/*
 * Fails a pan at touch-down when it starts more than kEdgeWidth points from the window's left
 * edge. While the pan is still possible, it also fails once the finger has gone kMinimumMovement
 * if it went left, or more vertically than to the right.
 */
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"

#include <cmath>

namespace kit {

std::shared_ptr<ScreenEdgePanGestureRecognizer> ScreenEdgePanGestureRecognizer::make()
{
    return std::make_shared<ScreenEdgePanGestureRecognizer>();
}

void ScreenEdgePanGestureRecognizer::touchBegan(const Touch& touch)
{
    PanGestureRecognizer::touchBegan(touch);
    m_down = touch.locationInWindow;
    if (m_down.x > kEdgeWidth)
        setState(State::Failed);
}

void ScreenEdgePanGestureRecognizer::touchMoved(const Touch& touch)
{
    if (state() == State::Possible) {
        Point moved = touch.locationInWindow - m_down;
        bool farEnough = std::hypot(moved.x, moved.y) >= kMinimumMovement;
        // A move of (10, 15) fails; a move of (15, 10) carries on.
        if (farEnough && (moved.x <= 0 || std::abs(moved.y) > moved.x)) {
            setState(State::Failed);
            return;
        }
    }
    PanGestureRecognizer::touchMoved(touch);
}

} // namespace kit
