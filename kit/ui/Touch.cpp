/*
 * Converts a touch's window-point locations into a given view's coordinates.
 */
#include "kit/ui/Touch.h"

#include "kit/ui/View.h"

namespace kit {

Point Touch::locationIn(const View& view) const
{
    return view.convertFromWindow(locationInWindow);
}

Point Touch::previousLocationIn(const View& view) const
{
    return view.convertFromWindow(previousLocationInWindow);
}

} // namespace kit
