/*
 * Tests the main tab bar controller and its custom bar view inside a window whose run loop the
 * test advances by hand. showTabs installs a fresh MainTabBarController as the window's root and
 * runs the loop briefly so the tabs exist before anything is checked. The tests cover how many
 * tabs the stored IOSDownLoad default gives and how wide they are, selection on touch down and
 * what the delegate is told, the button's picture and title layout, how item edits reach a button,
 * pushes hiding the bar behind an animated back item, and rotation answered by the top page.
 */
#include "kit/base/UserDefaults.h"
#include "kit/ui/Button.h"
#include "src/app/KSBNavigationController.h"
#include "src/app/MainTabBarController.h"
#include "src/app/TabBarView.h"
#include "src/browse/RecommendViewController.h"
#include "src/store/AppDefaults.h"
#include "src/widgets/ShellColors.h"
#include "tests/support/AppUiTest.h"

#include <optional>
#include <utility>
#include <vector>

namespace {

// Records every selection callback as a (from, to) pair, in the order received. answers() claims
// DidSelectButton only when built answering, so the tests can check that the bar calls nothing on
// a delegate that does not answer.
class RecordingTabDelegate : public TabBarViewDelegate {
public:
    explicit RecordingTabDelegate(bool answering)
        : m_answering(answering)
    {
    }
    bool answers(Operation operation) const override { return m_answering && operation == Operation::DidSelectButton; }
    void tabBarDidSelectButtonFromTo(TabBarView&, std::size_t from, std::size_t to) override
    {
        calls.emplace_back(from, to);
    }

    std::vector<std::pair<std::size_t, std::size_t>> calls;

private:
    bool m_answering;
};

class TabBarShell : public AppUiTest {
protected:
    // The 0.01 s advance lets the controller load and lay out its tabs. Each call builds a new
    // controller, so each case in a loop sees the default as that case just set it.
    std::shared_ptr<MainTabBarController> showTabs()
    {
        auto tabs = std::make_shared<MainTabBarController>();
        window->setRootViewController(tabs);
        loop().advance(0.01);
        return tabs;
    }

    // sendTouch takes window points, so the centre of the view's bounds is converted before use.
    kit::Point centreOf(const kit::View& view)
    {
        return view.convertToWindow({ view.bounds().width() / 2, view.bounds().height() / 2 });
    }
};

TEST_F(TabBarShell, TheStoredSwitchDecidesTwoOrThreeTabsOfEqualWidth)
{
    struct Case {
        std::optional<const char*> IOSDownLoad;
        size_t tabs;
    };
    // Only a missing value or exactly "0" gives two tabs; "1" and any other string give three,
    // including the third page reached through tvlive().
    for (Case c : { Case { std::nullopt, 2 }, Case { "0", 2 }, Case { "1", 3 }, Case { "anything", 3 } }) {
        if (c.IOSDownLoad)
            kit::UserDefaults::standard().set(DefaultsKey::IOSDownLoad, kit::Value(*c.IOSDownLoad));
        else
            kit::UserDefaults::standard().remove(DefaultsKey::IOSDownLoad);
        auto tabs = showTabs();
        SCOPED_TRACE(c.IOSDownLoad.value_or("absent"));
        ASSERT_EQ(tabs->viewControllers().size(), c.tabs);
        EXPECT_EQ(tabs->tabber()->btnNumber(), static_cast<std::int64_t>(c.tabs));
        EXPECT_EQ(tabs->tvlive() != nullptr, c.tabs == 3);
        // The test takes the bar as 320 points wide. With three tabs each button is 106.67 wide,
        // and button 2 starts at x = 213.33 with a height of 49.
        double width = 320.0 / static_cast<double>(c.tabs);
        for (size_t i = 0; i < c.tabs; ++i)
            EXPECT_TRUE(
                sameRect(tabs->tabber()->subviews()[i]->frame(), { width * static_cast<double>(i), 0, width, 49 }));
        // Extra buttons beyond the bar's number are ignored.
        tabs->tabber()->createBarButtonWithItem(kit::TabBarItem::make("extra"));
        EXPECT_EQ(tabs->tabber()->subviews().size(), c.tabs);
    }
}

TEST_F(TabBarShell, TheFirstButtonIsSelectedAtOnceAndTheDelegateToldFromNone)
{
    // In both cases the first button is selected as soon as it is created. Only an answering
    // delegate hears (kNoButton, 0), the move from no selection to button 0.
    for (bool answering : { true, false }) {
        auto bar = TabBarView::make({ 0, 0, 320, 49 });
        auto delegate = std::make_shared<RecordingTabDelegate>(answering);
        bar->setDelegate(delegate);
        bar->createBarButtonWithItem(kit::TabBarItem::make("推荐"));
        bar->createBarButtonWithItem(kit::TabBarItem::make("分类"));
        using Calls = std::vector<std::pair<std::size_t, std::size_t>>;
        Calls expected;
        if (answering)
            expected.emplace_back(TabBarView::kNoButton, 0);
        EXPECT_EQ(delegate->calls, expected);
        ASSERT_TRUE(bar->selectedButton());
        EXPECT_EQ(bar->selectedButton()->tag(), 0);
        EXPECT_EQ(bar->selectedButton()->currentTitleColor(), ShellColors::accent());
        // Clicking the button that is already selected is still reported to an answering delegate
        // as a second call, and the button stays selected.
        bar->buttonClick(*bar->selectedButton());
        EXPECT_EQ(delegate->calls.size(), answering ? 2u : 0u);
        EXPECT_TRUE(bar->selectedButton()->isSelected());
    }
}

TEST_F(TabBarShell, AButtonSelectsItsTabOnTouchDownBeforeTheFingerLifts)
{
    auto tabs = showTabs();
    auto second = tabs->tabber()->subviews().at(1);
    kit::Point point = centreOf(*second);
    // The tab switches on Began, before the finger lifts at Ended.
    window->sendTouch(kit::TouchPhase::Began, point);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->tabber()->selectedButton(), second);
    window->sendTouch(kit::TouchPhase::Ended, point);
    auto first = std::static_pointer_cast<tabbutton>(tabs->tabber()->subviews().at(0));
    EXPECT_FALSE(first->isSelected());
    // A deselected button goes back to a white title; the selected one takes the accent colour.
    EXPECT_EQ(first->currentTitleColor(), kit::Color::whiteColor());
}

TEST_F(TabBarShell, ChangesOfATabItemReachItsButtonAtOnce)
{
    auto tabs = showTabs();
    auto button = std::static_pointer_cast<tabbutton>(tabs->tabber()->subviews().at(0));
    EXPECT_EQ(button->title(), "推荐");
    EXPECT_EQ(button->image().name(), "推荐");
    EXPECT_EQ(button->image(kit::ControlState::Selected).name(), "推荐-选中效果");
    auto item = tabs->recommend()->tabBarItem();
    // Each setter on the recommend page's item shows on the button straight away, with no layout
    // pass or loop advance in between.
    item->setTitle("首页");
    item->setImage(kit::Image::named("分类"));
    item->setSelectedImage(kit::Image::named("分类-选中效果"));
    EXPECT_EQ(button->title(), "首页");
    EXPECT_EQ(button->image().name(), "分类");
    EXPECT_EQ(button->image(kit::ControlState::Selected).name(), "分类-选中效果");
}

TEST_F(TabBarShell, TheButtonPlacesItsPictureOverItsTitle)
{
    auto button = tabbutton::make({ 0, 0, 160, 49 });
    button->setItem(kit::TabBarItem::make("推荐", kit::Image::named("推荐"), kit::Image::named("推荐-选中效果")));
    double imageHeight = button->image().size().height;
    // The picture area takes the full width and is 10 taller than the picture, while the title
    // starts 3 below the picture's height. For a 20-point picture the title rect is (0, 23, 160,
    // 26).
    EXPECT_EQ(button->imageRect(button->bounds()), kit::Rect(0, 0, 160, imageHeight + 10));
    EXPECT_EQ(button->titleRect(button->bounds()), kit::Rect(0, imageHeight + 3, 160, 49 - imageHeight - 3));
    // A missing picture lays out with a height of 0.
    button->setItem(kit::TabBarItem::make("无图", kit::Image::named("no such picture")));
    EXPECT_EQ(button->titleRect(button->bounds()), kit::Rect(0, 3, 160, 46));
}

TEST_F(TabBarShell, OnceShownTheTabBarHoldsOnlyTheCustomBar)
{
    auto tabs = std::make_shared<MainTabBarController>();
    // Loading the view first lets a stray Button be put into the system tab bar before the
    // controller appears. Once shown, no Control is left there and the custom bar sits directly in
    // it.
    tabs->view();
    tabs->tabBar()->addSubview(kit::Button::make());
    window->setRootViewController(tabs);
    loop().advance(0.01);
    for (auto& subview : tabs->tabBar()->subviews())
        EXPECT_EQ(dynamic_cast<kit::Control*>(subview.get()), nullptr);
    EXPECT_EQ(tabs->tabber()->superview(), tabs->tabBar());
}

TEST_F(TabBarShell, APushHidesTheTabBarShowsTheBackItemAndIsAlwaysAnimated)
{
    auto tabs = showTabs();
    auto navigation = std::dynamic_pointer_cast<KSBNavigationController>(tabs->selectedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_EQ(tabs->recommend()->navigationItem()->leftBarButtonItem()->customView() != nullptr, true)
        << "the home page keeps its own menu item";
    EXPECT_FALSE(tabs->isTabBarHidden());

    auto page = kit::ViewController::make();
    // The push is asked for without animation, yet it is still transitioning. The tab bar only
    // counts as hidden after the loop runs the transition through.
    navigation->pushViewController(page, false);
    EXPECT_TRUE(navigation->isTransitioning());
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    auto back = page->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    auto backButton = std::dynamic_pointer_cast<kit::Button>(back->customView());
    ASSERT_TRUE(backButton);
    EXPECT_EQ(backButton->title(), "返回");
    EXPECT_EQ(backButton->image().name(), "搜索-结果-返回按钮");
    EXPECT_EQ(backButton->frame(), kit::Rect(0, 0, 50, 44));
    loop().advance(1);
    EXPECT_TRUE(tabs->isTabBarHidden());

    // The back button pops the page. After the animation the stack holds only its root and the tab
    // bar is shown again.
    backButton->sendActions(kit::ControlEvent::TouchUpInside);
    loop().advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(tabs->isTabBarHidden());
}

TEST_F(TabBarShell, TheRootOfAStackGetsNoBackItem)
{
    auto page = kit::ViewController::make();
    // A page that starts a stack gets no back item and keeps the bottom bar.
    auto navigation = KSBNavigationController::make(page);
    EXPECT_EQ(page->navigationItem()->leftBarButtonItem(), nullptr);
    EXPECT_FALSE(page->hidesBottomBarWhenPushed());
    EXPECT_EQ(navigation->topViewController(), page);
}

TEST_F(TabBarShell, RotationIsAnsweredByThePageOnTopOfTheSelectedTab)
{
    // A page that allows every orientation but upside down. Before it is pushed the tabs answer
    // portrait only and refuse to autorotate. Right after an animated push, with no loop advance,
    // the answer already comes from this page.
    class Turning : public kit::ViewController {
    public:
        kit::OrientationMask supportedInterfaceOrientations() const override
        {
            return kit::OrientationMask::AllButUpsideDown;
        }
    };
    auto tabs = showTabs();
    EXPECT_EQ(tabs->supportedInterfaceOrientations(), kit::OrientationMask::Portrait);
    EXPECT_FALSE(tabs->shouldAutorotate());
    auto navigation = std::dynamic_pointer_cast<kit::NavigationController>(tabs->selectedViewController());
    navigation->pushViewController(std::make_shared<Turning>(), true);
    EXPECT_EQ(tabs->supportedInterfaceOrientations(), kit::OrientationMask::AllButUpsideDown);
}

} // namespace
