#pragma once

#include "kit/ui/BarButtonItem.h"

#include <memory>

// The menu button of the tab pages' headers: it opens the side drawer of the shared application's
// delegate.
class DrawerMenuItem {
public:
    DrawerMenuItem() = delete;

    static std::shared_ptr<kit::BarButtonItem> make();
};
