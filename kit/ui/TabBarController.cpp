/*
 * Keeps tab pages as its child view controllers and shows the selected one's view above a TabBar
 * in a container view. A change of children refills the bar's items and pulls the index back in
 * range; selection changes and view loading go through showSelected, which swaps the shown page's
 * view and sends appearance transitions while the controller is on screen. layoutContent, run by
 * the container on layout and after each swap, sizes bar and page, giving the page the whole
 * height when the selected stack hides the bar.
 */
#include "kit/ui/TabBarController.h"

#include "kit/ui/ContainerView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"

namespace kit {

std::shared_ptr<TabBarController> TabBarController::make()
{
    return std::make_shared<TabBarController>();
}

TabBarController::TabBarController()
    : m_tabBar(TabBar::make())
{
}

void TabBarController::setViewControllers(const Pages& pages)
{
    // A copy, as removing children changes the list being walked.
    auto old = childViewControllers();
    for (auto& page : old)
        page->removeFromParentViewController();
    for (auto& page : pages)
        addChildViewController(page);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    auto& pages = childViewControllers();
    // No pages, or an index past them, gives null.
    return m_selectedIndex < pages.size() ? pages[m_selectedIndex] : nullptr;
}

void TabBarController::setSelectedIndex(size_t index)
{
    if (index >= childViewControllers().size())
        return;
    m_selectedIndex = index;
    showSelected(true);
}

bool TabBarController::isTabBarHidden() const
{
    auto navigation = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    return navigation && navigation->hidesBottomBar();
}

void TabBarController::loadView()
{
    auto container = ContainerView::make(Screen::main().bounds());
    // Captured weakly so the closure held by the controller's own view does not keep the
    // controller alive.
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    container->onLayout = [weak] {
        if (auto self = weak.lock())
            self->layoutContent();
    };
    container->addSubview(m_tabBar);
    setView(container);
    // Sends no appearance calls while the view is only being made.
    showSelected(false);
}

void TabBarController::childViewControllersDidChange()
{
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& page : childViewControllers())
        items.push_back(page->tabBarItem());
    m_tabBar->setItems(std::move(items));
    if (m_selectedIndex >= childViewControllers().size())
        m_selectedIndex = 0;
    if (isViewLoaded())
        showSelected(true);
}

// Puts the selected page's view in place of the one shown; when the tabs are on screen the two
// pages hear that one goes and the other comes.
void TabBarController::showSelected(bool appearanceFollows)
{
    auto selected = selectedViewController();
    m_tabBar->setSelectedItem(selected ? selected->tabBarItem() : nullptr);
    auto shown = m_shown.lock();
    // Before the view loads only the bar's selection changes; loadView puts the page in later.
    if (!isViewLoaded() || shown == selected)
        return;
    bool visible = appearanceFollows && (appearance() == Appearance::Appeared || appearance() == Appearance::Appearing);
    // A page already removed from the children hears no appearance calls; its view is just taken
    // away.
    bool shownIsChild = shown && shown->parentViewController().get() == this;
    if (visible && shownIsChild)
        shown->beginAppearanceTransition(false, false);
    if (shown && shown->isViewLoaded())
        shown->view()->removeFromSuperview();
    if (visible && shownIsChild)
        shown->endAppearanceTransition();
    m_shown = selected;
    if (!selected)
        return;
    auto selectedView = selected->view();
    if (visible)
        selected->beginAppearanceTransition(true, false);
    // Below the bar, so the bar stays on top of the page.
    view()->insertSubviewBelow(selectedView, *m_tabBar);
    layoutContent();
    if (visible)
        selected->endAppearanceTransition();
    // The supported orientations follow the selected page.
    setNeedsUpdateOfSupportedInterfaceOrientations();
}

void TabBarController::updateTabBarVisibility()
{
    if (isViewLoaded())
        layoutContent();
}

void TabBarController::layoutContent()
{
    Rect bounds = view()->bounds();
    bool hidden = isTabBarHidden();
    // On a view 480 high the bar sits at y 431; the page gets 431, or all 480 while the bar is
    // hidden.
    m_tabBar->setFrame({ 0, bounds.height() - TabBar::kHeight, bounds.width(), TabBar::kHeight });
    m_tabBar->setHidden(hidden);
    if (auto shown = m_shown.lock(); shown && shown->isViewLoaded())
        shown->view()->setFrame({ 0, 0, bounds.width(), bounds.height() - (hidden ? 0 : TabBar::kHeight) });
}

TabBarController::Pages TabBarController::childrenForRotation() const
{
    auto selected = selectedViewController();
    // A page whose view is not loaded takes no part in rotation.
    return selected && selected->isViewLoaded() ? Pages { selected } : Pages {};
}

bool TabBarController::shouldAutorotate() const
{
    auto selected = selectedViewController();
    // With no selected page the base class answers.
    return selected ? selected->shouldAutorotate() : ViewController::shouldAutorotate();
}

OrientationMask TabBarController::supportedInterfaceOrientations() const
{
    auto selected = selectedViewController();
    return selected ? selected->supportedInterfaceOrientations() : ViewController::supportedInterfaceOrientations();
}

bool TabBarController::goBack()
{
    auto selected = selectedViewController();
    // With no selected page nothing goes back.
    return selected && selected->goBack();
}

} // namespace kit
