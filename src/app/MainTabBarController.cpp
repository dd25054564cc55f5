/*
 * Sets up the main tab bar controller. After the kit's own setup, it first lays the custom
 * TabBarView over the kit's bar and then adds the tabs, so each tab's button can be made as its
 * page is added. Each page is titled, wrapped in its own KSBNavigationController and added as a
 * child. The custom bar reports button presses to tabBarDidSelectButtonFromTo, which selects that
 * index. Before every appearance, the kit's own controls are removed from the bar.
 */
#include "src/app/MainTabBarController.h"

#include "kit/ui/Control.h"
#include "src/app/KSBNavigationController.h"
#include "src/browse/ClassifyViewController.h"
#include "src/browse/RecommendViewController.h"
#include "src/live/TVLiveViewController.h"
#include "src/store/AppDefaults.h"
#include "src/widgets/ShellColors.h"
#include "src/widgets/WeakCall.h"

void MainTabBarController::viewDidLoad()
{
    TabBarController::viewDidLoad();
    // Order matters: addChildViewControllerTitleImageSelectedImage makes a button only when
    // m_tabber exists, so the strip must come first.
    setNewStrip();
    addSubView();
}

void MainTabBarController::setNewStrip()
{
    // The kit places its bar when the view is laid out; the custom bar takes that place.
    view()->layoutIfNeeded();
    auto& bar = tabBar();
    // The strip takes the kit bar's bounds and stretches with its width.
    m_tabber = TabBarView::make(bar->bounds());
    m_tabber->setAutoresizingMask(kit::AutoresizingMask::FlexibleWidth);
    m_tabber->setDelegate(sharedFrom(this));
    bar->addSubview(m_tabber);
    // Background and shadow use the same colour, so the shadow line matches the bar.
    bar->setBackgroundImage(kit::Image::solidColor(ShellColors::tabBar(), { 1, 1 }));
    bar->setShadowImage(kit::Image::solidColor(ShellColors::tabBar(), { 1, 1 }));
}

void MainTabBarController::addSubView()
{
    m_recommend = std::make_shared<RecommendViewController>();
    addChildViewControllerTitleImageSelectedImage(m_recommend, "推荐", "推荐", "推荐-选中效果");
    m_classify = std::make_shared<ClassifyViewController>();
    addChildViewControllerTitleImageSelectedImage(m_classify, "分类", "分类", "分类-选中效果");
    // The third tab depends on the same switch that TabBarView reads in its constructor to decide
    // on three buttons, so the counts agree.
    if (AppDefaults::isDownloadEnabled()) {
        m_tvlive = std::make_shared<TVLiveViewController>();
        addChildViewControllerTitleImageSelectedImage(m_tvlive, "直播", "直播", "直播-选中效果");
    }
}

void MainTabBarController::addChildViewControllerTitleImageSelectedImage(std::shared_ptr<kit::ViewController> page,
    const std::string& title, const std::string& image, const std::string& selectedImage)
{
    // The item stays the page's own and is also handed to the navigation controller below.
    auto item = page->tabBarItem();
    item->setTitle(title);
    item->setImage(kit::Image::named(image));
    item->setSelectedImage(kit::Image::named(selectedImage));
    page->setTitle(title);
    auto navigation = KSBNavigationController::make(page);
    // The kit's bar lists the tabs by their pages' items.
    navigation->setTabBarItem(item);
    addChildViewController(navigation);
    // TabBarView selects its first button at once, which calls back to select tab 0.
    if (m_tabber)
        m_tabber->createBarButtonWithItem(item);
}

void MainTabBarController::tabBarDidSelectButtonFromTo(TabBarView&, std::size_t, std::size_t to)
{
    // to is the button's tag. Buttons and children are added in the same order, so it matches the
    // tab index; from is not used.
    setSelectedIndex(to);
}

// Whatever controls the kit may have put in its bar go; the custom bar is a plain view and stays.
void MainTabBarController::viewWillAppear(bool animated)
{
    TabBarController::viewWillAppear(animated);
    // auto makes a copy of the list, so removing views does not disturb the loop.
    auto subviews = tabBar()->subviews();
    for (auto& subview : subviews) {
        if (dynamic_cast<kit::Control*>(subview.get()))
            subview->removeFromSuperview();
    }
}
