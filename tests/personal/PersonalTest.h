#pragma once

#include "kit/base/AppFolders.h"
#include "kit/base/UserDefaults.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/NavigationController.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/personal/MineCollectionViewCell.h"
#include "src/personal/MineViewController.h"
#include "src/store/KSBsharedManger.h"
#include "tests/app/ShellTest.h"

#include <string>
#include <vector>

// A case of the personal pages: the app launched into the fixture's window (start), with two stand-in
// tab pages' drawer buttons in place of the real ones for the unread badge.
class PersonalTest : public ShellTest {
protected:
    void start()
    {
        launch();
        KSBsharedManger::startManger().setNavItems({});
        for (int i = 0; i < 2; ++i) {
            auto button = kit::BarButtonItem::make("菜单");
            buttons.push_back(button);
            KSBsharedManger::startManger().appendNavItem(BadgeCarrier::of(button));
        }
    }

    static kit::UserDefaults& defaults() { return kit::UserDefaults::standard(); }
    static kit::Value newsPage() { return defaults().value("NewsPage"); }

    std::shared_ptr<MineViewController> personal() const
    {
        return std::dynamic_pointer_cast<MineViewController>(delegate->root()->leftViewController());
    }
    std::shared_ptr<kit::NavigationController> selectedStack() const
    {
        return delegate->root()->selectedNavigationController();
    }
    std::shared_ptr<kit::ViewController> topPage() const { return selectedStack()->topViewController(); }

    void openDrawer()
    {
        delegate->root()->showLeftViewController();
        loop().advance(0.5);
    }

    // The grid's item with the title, after opening the drawer.
    std::shared_ptr<MineCollectionViewCell> item(const std::string& title)
    {
        for (auto& cell : personal()->collectionview()->visibleCells()) {
            auto item = std::static_pointer_cast<MineCollectionViewCell>(cell);
            if (item->title()->text() == title)
                return item;
        }
        return nullptr;
    }

    // Taps a drawer item and lets the push finish.
    void openItem(const std::string& title)
    {
        openDrawer();
        ASSERT_TRUE(driver.tap(kit::ViewQuery::byText(title))) << title;
        loop().advance(1);
    }

    std::vector<std::string> badges() const
    {
        std::vector<std::string> values;
        for (auto& button : buttons)
            values.push_back(button->badgeValue());
        return values;
    }

    std::vector<std::shared_ptr<kit::BarButtonItem>> buttons;
};
