#pragma once

#include "kit/ui/NavigationController.h"

#include <memory>

// The navigation stack of each tab. Every page pushed above the root hides the tab bar and gets
// the app's back item ("返回"); every push is animated, whatever the caller asks; the top page
// decides the rotation. All bars share the app's look: white title on the accent colour.
class KSBNavigationController : public kit::NavigationController {
public:
    static std::shared_ptr<KSBNavigationController> make(std::shared_ptr<kit::ViewController> root = {});

    // Sets the look of every navigation bar, once per process.
    static void initialize();

    void pushViewController(std::shared_ptr<kit::ViewController> page, bool animated) override;
    // The back item's action: pops the top page, animated.
    void pop();
};
