#pragma once

#include "kit/ui/GestureRecognizer.h"

#include <deque>

namespace kit {

// Recognizes a drag: it begins once the finger has moved a few points, and its translation at
// "began" is the whole movement since touch-down. It fails when a view on the touch's path below
// its own view claims the drag (a scroll view along its axis).
class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> make();

    // The movement since touch-down (or since the last setTranslation), in `view`'s
    // coordinates (nullptr: the window's).
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the finger's recent moves: those of the last tenth of a second up to
    // its latest move, and at least the one before it, so moves that come far apart (a slow hand,
    // a remote desktop) still have a speed, in their direction. Zero when the finger never moved
    // or has stood still for more than a tenth of a second since.
    Point velocityInView(const View* view) const;

    static constexpr double kMinimumMovement = 10;

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    void reset() override;

private:
    struct Sample {
        Point location;
        double time { 0 };
    };
    void addSample(const Touch& touch);
    bool isClaimedBelow(Point translation) const;
    Point windowVectorIn(const View* view, Point from, Point to) const;

    Point m_start;
    Point m_current;
    // Where the finger moved to and when, touch-down first; a touch that does not move it adds
    // none and only moves m_lastTouchTime on.
    std::deque<Sample> m_samples;
    double m_lastTouchTime { 0 };
};

} // namespace kit
