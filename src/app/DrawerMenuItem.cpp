/*
 * Builds a 44 by 44 bar button that, when tapped, opens the side drawer set as the root of the
 * shared application's delegate.
 */
#include "src/app/DrawerMenuItem.h"

#include "kit/ui/Button.h"
#include "src/app/AppDelegate.h"
#include "src/app/FLSideSlipViewController.h"

std::shared_ptr<kit::BarButtonItem> DrawerMenuItem::make()
{
    auto button = kit::Button::make(kit::Button::Type::Custom, { 0, 0, 44, 44 });
    button->setImage(kit::Image::named("侧拉框按钮"), kit::ControlState::Normal);
    button->addAction(kit::ControlEvent::TouchUpInside, [](kit::Control&) {
        // The delegate and drawer are looked up on each tap, so a tap does nothing while either is
        // missing.
        auto delegate = AppDelegate::shared();
        if (auto root = delegate ? delegate->root() : nullptr)
            root->showLeftViewController();
    });
    return kit::BarButtonItem::make(button);
}
