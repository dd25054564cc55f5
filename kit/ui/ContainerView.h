#pragma once

#include "kit/ui/View.h"

#include <functional>

namespace kit {

// The view of a container page (navigation, tabs, a drawer): it hands the placing of its
// children to its controller, which knows which child shows where.
class ContainerView : public View {
public:
    static std::shared_ptr<ContainerView> make(const Rect& frame = {});
    using View::View;

    // Runs on every layout pass of the view.
    std::function<void()> onLayout;

protected:
    void layoutSubviews() override;
};

} // namespace kit
