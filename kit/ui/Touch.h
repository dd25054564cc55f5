#pragma once

#include "kit/ui/Geometry.h"

#include <memory>

namespace kit {

class View;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger on the screen (the mouse, or the automation driver). Locations are in window
// points; the view is the one hit testing found when the finger went down.
struct Touch {
    TouchPhase phase { TouchPhase::Began };
    Point locationInWindow;
    Point previousLocationInWindow;
    double timestamp { 0 };
    int tapCount { 1 };
    std::weak_ptr<View> view;

    Point locationIn(const View& view) const;
    Point previousLocationIn(const View& view) const;
};

} // namespace kit
