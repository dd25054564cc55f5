#pragma once

#include "kit/ui/TabBar.h"
#include "kit/ui/ViewController.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kit {

// Tabs: its children, in order (addChildViewController adds one), the selected one on show above
// the tab bar. The tab bar hides while the selected tab is a navigation stack whose pages ask for
// it (hidesBottomBarWhenPushed), and the page then takes the whole height. The kit puts no
// buttons in the bar: the app adds its own and selects through setSelectedIndex. Rotation is
// answered by the selected page.
class TabBarController : public ViewController {
public:
    static std::shared_ptr<TabBarController> make();
    TabBarController();

    using Pages = std::vector<std::shared_ptr<ViewController>>;
    const Pages& viewControllers() const { return childViewControllers(); }
    void setViewControllers(const Pages& pages);

    // An index past the last tab is ignored.
    size_t selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;

    const std::shared_ptr<TabBar>& tabBar() const { return m_tabBar; }
    bool isTabBarHidden() const;
    // Lays the selected page and the bar out again (a navigation stack calls it when it pushes
    // or pops).
    void updateTabBarVisibility();

    bool shouldAutorotate() const override;
    OrientationMask supportedInterfaceOrientations() const override;
    // The selected page's.
    bool goBack() override;

protected:
    void loadView() override;
    void childViewControllersDidChange() override;
    Pages childrenForRotation() const override;

private:
    void layoutContent();
    void showSelected(bool appearanceFollows);

    std::shared_ptr<TabBar> m_tabBar;
    size_t m_selectedIndex { 0 };
    std::weak_ptr<ViewController> m_shown;
};

} // namespace kit
