#pragma once

#include "kit/ui/PanGestureRecognizer.h"

namespace kit {

// A drag that starts at the left edge of the screen and moves to the right (the swipe back of a
// navigation stack). Any other drag fails it at once, leaving the touch to the others.
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
public:
    static std::shared_ptr<ScreenEdgePanGestureRecognizer> make();

    static constexpr double kEdgeWidth = 20;

protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;

private:
    Point m_down;
};

} // namespace kit
