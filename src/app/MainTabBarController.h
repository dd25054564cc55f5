#pragma once

#include "kit/ui/TabBarController.h"
#include "src/app/TabBarView.h"
#include "src/app/TabBarViewDelegate.h"

#include <memory>
#include <string>

class ClassifyViewController;
class RecommendViewController;
class TVLiveViewController;

// The tabs under the side drawer: the home page, the category page and, when an earlier run stored
// an "IOSDownLoad" other than "0", the live-TV page, each in its own KSBNavigationController. The
// kit's bar is covered by the custom TabBarView, whose buttons select the tabs. Built once at launch,
// so a changed switch shows at the next launch.
class MainTabBarController : public kit::TabBarController, public TabBarViewDelegate {
public:
    const std::shared_ptr<RecommendViewController>& recommend() const { return m_recommend; }
    const std::shared_ptr<ClassifyViewController>& classify() const { return m_classify; }
    // Empty when the live tab is off.
    const std::shared_ptr<TVLiveViewController>& tvlive() const { return m_tvlive; }
    const std::shared_ptr<TabBarView>& tabber() const { return m_tabber; }

    // Builds the custom bar over the kit's tab bar.
    void setNewStrip();
    // Builds the tabs.
    void addSubView();
    // Titles the page and its tab, wraps it in a navigation controller as the next tab and makes its
    // button.
    void addChildViewControllerTitleImageSelectedImage(std::shared_ptr<kit::ViewController> page,
        const std::string& title, const std::string& image, const std::string& selectedImage);

    bool answers(Operation operation) const override { return operation == Operation::DidSelectButton; }
    void tabBarDidSelectButtonFromTo(TabBarView& bar, std::size_t from, std::size_t to) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<RecommendViewController> m_recommend;
    std::shared_ptr<ClassifyViewController> m_classify;
    std::shared_ptr<TVLiveViewController> m_tvlive;
    std::shared_ptr<TabBarView> m_tabber;
};
