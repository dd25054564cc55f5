#pragma once

#include <cstddef>

class TabBarView;

// Hears the custom tab bar's choices. Both operations are optional: a delegate overrides the ones
// it wants and says so through `answers`, which the bar asks before each call.
class TabBarViewDelegate {
public:
    enum class Operation { DidSelectButton, DidClickPlusButton };

    virtual ~TabBarViewDelegate() = default;

    virtual bool answers(Operation) const { return false; }

    // The index of the button selected before (the largest value, -1 as unsigned, when none was)
    // and of the button pressed.
    virtual void tabBarDidSelectButtonFromTo(TabBarView&, std::size_t /*from*/, std::size_t /*to*/) { }
    // Part of the bar's protocol, never sent by this bar.
    virtual void tabBarDidClickPlusButton(TabBarView&) { }
};
