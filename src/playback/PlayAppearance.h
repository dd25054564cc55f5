#pragma once

#include <memory>

namespace kit {
class NavigationController;
}

// What the play page changes around itself while it is on screen: the screen does not dim, the
// navigation bar is away, and the back swipe is off.
// Each change is undone when the page goes. Main thread only.
class PlayAppearance {
public:
    PlayAppearance() = delete;

    static void willAppear(const std::shared_ptr<kit::NavigationController>& navigation, bool animated);
    static void didAppear(const std::shared_ptr<kit::NavigationController>& navigation);
    static void willDisappear(const std::shared_ptr<kit::NavigationController>& navigation, bool animated);
};
