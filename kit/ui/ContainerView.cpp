/*
 * Hands every layout pass to the onLayout callback, and does nothing when none is set.
 */
#include "kit/ui/ContainerView.h"

namespace kit {

std::shared_ptr<ContainerView> ContainerView::make(const Rect& frame)
{
    return std::make_shared<ContainerView>(frame);
}

void ContainerView::layoutSubviews()
{
    if (onLayout)
        onLayout();
}

} // namespace kit
