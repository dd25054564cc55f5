/*
 * Only builds the bar with its shadow on the top edge; items and selection are stored as set.
 */
#include "kit/ui/TabBar.h"

namespace kit {

std::shared_ptr<TabBar> TabBar::make(const Rect& frame)
{
    return std::make_shared<TabBar>(frame);
}

TabBar::TabBar(const Rect& frame)
    : BarView(ShadowEdge::Top, frame)
{
}

} // namespace kit
