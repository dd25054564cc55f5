/*
 * Exercises view controller containment: navigation pushes and pops, the interactive edge-swipe
 * pop, rotation, tab selection, a hand-made container, the navigation bar's items and the Escape
 * key. Page writes each lifecycle and rotation call as "name event" into a log shared through the
 * fixture, so tests compare exact call orders. BackItemNavigation gives pushed pages a back item
 * and a hidden tab bar before the base push runs. Time only moves when a test calls
 * loop().advance, so each transition's start and end can be checked separately.
 */
#include "UiTest.h"

#include "kit/ui/Application.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"

using namespace kit;

namespace {

using Log = std::vector<std::string>;

// A page that writes down what happens to it.
class Page : public ViewController {
public:
    // The name becomes the title, which the tab bar item and the navigation bar's title label
    // show. The log is held by reference and must outlive the page; the fixture's log does.
    Page(std::string name, Log& log, OrientationMask orientations = OrientationMask::Portrait)
        : m_name(std::move(name))
        , m_log(log)
        , m_orientations(orientations)
    {
        setTitle(m_name);
    }

    // Snapshots taken in viewDidLoad, so a test can tell whether the back item and the tab bar
    // setting were in place before the page loaded.
    bool hadBackItemWhenLoaded { false };
    bool hidTabBarWhenLoaded { false };
    Rect boundsWhenRotating;
    double rotationDuration { 0 };

    // Any mask other than portrait alone makes the page autorotate.
    bool shouldAutorotate() const override { return m_orientations != OrientationMask::Portrait; }
    OrientationMask supportedInterfaceOrientations() const override { return m_orientations; }
    void willRotateTo(InterfaceOrientation, double duration) override
    {
        rotationDuration = duration;
        note("willRotate");
    }
    void willAnimateRotationTo(InterfaceOrientation, double) override
    {
        // The screen bounds are read here, to check that they are already swapped when the
        // animation step is announced.
        boundsWhenRotating = Screen::main().bounds();
        note("willAnimateRotation");
    }

protected:
    void viewDidLoad() override
    {
        hadBackItemWhenLoaded = navigationItem()->leftBarButtonItem() != nullptr;
        hidTabBarWhenLoaded = hidesBottomBarWhenPushed();
        note("didLoad");
    }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    void note(const std::string& what) { m_log.push_back(m_name + " " + what); }

    std::string m_name;
    Log& m_log;
    OrientationMask m_orientations;
};

// The app's way of pushing: every page but the root gets a back item and hides the tab bar,
// before the stack takes it.
class BackItemNavigation : public NavigationController {
public:
    // The animated flag is ignored and true is always passed on, so even a push asked for without
    // animation runs a transition. The root, pushed onto an empty stack, gets neither a back item
    // nor a hidden tab bar.
    void pushViewController(std::shared_ptr<ViewController> page, bool) override
    {
        if (!viewControllers().empty()) {
            page->setHidesBottomBarWhenPushed(true);
            auto back = BarButtonItem::make(Button::make(Button::Type::System, { 0, 0, 50, 44 }));
            page->navigationItem()->setLeftBarButtonItem(back);
        }
        NavigationController::pushViewController(std::move(page), true);
    }
};

} // namespace

class ControllerTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
    }

    // Window → tabs → a navigation stack with `root` as its only page.
    std::shared_ptr<NavigationController> showInTab(std::shared_ptr<ViewController> root)
    {
        // A fresh tab controller replaces the fixture's on every call, which lets a table-driven
        // test call this once per case. The second tab, "other", gives the tab controller more
        // than one child.
        tabs = TabBarController::make();
        auto navigation = std::make_shared<BackItemNavigation>();
        navigation->setViewControllers({ std::move(root) });
        tabs->addChildViewController(navigation);
        tabs->addChildViewController(std::make_shared<Page>("other", log));
        window->setRootViewController(tabs);
        // Laying out here gives the root page its frame before the test reads it.
        window->layoutIfNeeded();
        return navigation;
    }

    // Every page made here logs into the fixture's log; the default mask keeps the page
    // portrait-only and non-rotating.
    std::shared_ptr<Page> page(const std::string& name, OrientationMask orientations = OrientationMask::Portrait)
    {
        return std::make_shared<Page>(name, log, orientations);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<TabBarController> tabs;
    Log log;
};

// Follows a push from start to end. Back item and tab-bar hiding are in place at load. During the
// transition only the "will" calls run; after it, the root leaves the view hierarchy and the
// pushed page grows into the tab bar's room. On pop the tab bar returns at once, while the leaving
// page keeps its stack until the transition ends.
TEST_F(ControllerTest, APushSetsTheBackItemAndHidesTheTabBarBeforeThePageLoads)
{
    auto root = page("root");
    auto navigation = showInTab(root);
    EXPECT_FALSE(root->hadBackItemWhenLoaded) << "the root page gets no back item";
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(root->view()->frame(), (Rect { 0, 64, 320, 568 - 64 - TabBar::kHeight }));

    auto pushed = page("pushed");
    // The show callbacks bracket the pushed page's own lifecycle calls, as the expected log shows.
    navigation->onWillShow = [&](NavigationController&, ViewController& shown, bool) {
        log.push_back("will show " + shown.title());
    };
    navigation->onDidShow = [&](NavigationController&, ViewController& shown, bool) {
        log.push_back("did show " + shown.title());
    };
    log.clear();
    navigation->pushViewController(pushed, false);
    EXPECT_TRUE(pushed->hadBackItemWhenLoaded);
    EXPECT_TRUE(pushed->hidTabBarWhenLoaded);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_TRUE(navigation->isTransitioning()) << "a push asked for without animation is animated all the same";
    EXPECT_EQ(log, (Log { "will show pushed", "pushed didLoad", "root willDisappear", "pushed willAppear" }));

    loop().advance(NavigationController::kTransitionDuration);
    window->layoutIfNeeded();
    EXPECT_EQ(log,
        (Log { "will show pushed", "pushed didLoad", "root willDisappear", "pushed willAppear", "root didDisappear",
            "pushed didAppear", "did show pushed" }));
    EXPECT_EQ(pushed->view()->frame(), (Rect { 0, 64, 320, 568 - 64 })) << "the page takes the tab bar's room";
    EXPECT_EQ(root->view()->superview(), nullptr);
    auto backView = pushed->navigationItem()->leftBarButtonItem()->view();
    EXPECT_EQ(backView->superview(), navigation->navigationBar());

    EXPECT_EQ(navigation->popViewController(true), pushed);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(pushed->navigationController(), navigation) << "a leaving page keeps its stack until the pop ends";
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(pushed->parentViewController(), nullptr);
    EXPECT_EQ(navigation->viewControllers(), (NavigationController::Pages { root }));
}

// popToViewController returns the pages it removes, top first, and they lose their parent once the
// transition ends. With only the root left, popping to root returns nothing and popping returns
// null.
TEST_F(ControllerTest, PoppingToAPageLetsEveryPageAboveItGo)
{
    auto root = page("root");
    auto navigation = showInTab(root);
    auto second = page("second"), third = page("third");
    navigation->pushViewController(second, false);
    navigation->pushViewController(third, false);
    loop().advance(NavigationController::kTransitionDuration);

    // Setting the same list that is already on the stack leaves it as it is.
    navigation->setViewControllers({ root, second, third });
    EXPECT_EQ(navigation->viewControllers(), (NavigationController::Pages { root, second, third }))
        << "nothing changes";

    auto popped = navigation->popToViewController(*root, true);
    EXPECT_EQ(popped, (NavigationController::Pages { third, second }));
    EXPECT_EQ(navigation->topViewController(), root);
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(second->parentViewController(), nullptr);
    EXPECT_EQ(third->parentViewController(), nullptr);
    EXPECT_TRUE(navigation->popToRootViewController(true).empty());
    EXPECT_EQ(navigation->popViewController(true), nullptr) << "the root stays";

    // Replacing the stack so that root is gone detaches root after the transition, leaving exactly
    // the two new children.
    navigation->setViewControllers({ page("first"), second });
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_EQ(navigation->topViewController(), second);
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(root->parentViewController(), nullptr);
    EXPECT_EQ(navigation->childViewControllers().size(), 2u);
}

// The first swipe is refused while the shouldBegin check is in place. Clearing it lets a swipe
// from the edge pop. A short drag starts the pop and then reverses it, so the log shows the
// will-calls for the pop followed by the opposite ones. A drag not starting at the edge does
// nothing, and disabling the recogniser stops it.
TEST_F(ControllerTest, TheEdgeSwipePopsWhenAllowedAndCanBeCalledOff)
{
    auto root = page("root");
    auto navigation = showInTab(root);
    auto pushed = page("pushed");
    navigation->pushViewController(pushed, false);
    loop().advance(NavigationController::kTransitionDuration);

    drag(*window, { 5, 300 }, { 250, 300 });
    loop().advance(1);
    EXPECT_EQ(navigation->topViewController(), pushed) << "refused: the page replaced its back button";

    navigation->interactivePopGestureRecognizer()->shouldBegin = nullptr;
    log.clear();
    // The extra arguments make a slower, shorter drag than the defaults, which is expected to fall
    // short of completing the pop.
    drag(*window, { 5, 300 }, { 60, 300 }, 10, 0.2);
    loop().advance(1);
    EXPECT_EQ(navigation->topViewController(), pushed) << "a short drag released still is called off";
    EXPECT_EQ(log,
        (Log { "pushed willDisappear", "root willAppear", "pushed willAppear", "root willDisappear",
            "root didDisappear", "pushed didAppear" }));

    drag(*window, { 100, 300 }, { 300, 300 });
    loop().advance(1);
    EXPECT_EQ(navigation->topViewController(), pushed) << "only a drag from the edge";

    drag(*window, { 5, 300 }, { 250, 300 });
    loop().advance(1);
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(pushed->parentViewController(), nullptr);
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    navigation->interactivePopGestureRecognizer()->setEnabled(false);
    navigation->pushViewController(page("again"), false);
    loop().advance(NavigationController::kTransitionDuration);
    drag(*window, { 5, 300 }, { 250, 300 });
    loop().advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "switched off";
}

// The tab controller answers supportedInterfaceOrientations from the top page of the selected
// stack. A device turn reaches the top page with both rotation calls at once and the screen bounds
// already swapped. After popping back to a portrait-only page, a device turn changes nothing.
TEST_F(ControllerTest, RotationReachesTheTopPageAndSwapsTheBounds)
{
    auto root = page("root");
    auto navigation = showInTab(root);
    auto player = page("player", OrientationMask::All);
    navigation->pushViewController(player, false);
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(tabs->supportedInterfaceOrientations(), OrientationMask::All) << "answered by the top page";

    log.clear();
    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(log, (Log { "player willRotate", "player willAnimateRotation" }));
    EXPECT_EQ(player->rotationDuration, Application::kRotationDuration);
    EXPECT_EQ(player->boundsWhenRotating, (Rect { 0, 0, 568, 320 }));
    loop().advance(Application::kRotationDuration);
    window->layoutIfNeeded();
    // Laid out again under a shorter landscape bar: 20 + 32 from the top, leaving 320 - 52 of
    // height.
    EXPECT_EQ(player->view()->frame(), (Rect { 0, 20 + 32, 568, 320 - 20 - 32 }))
        << "laid out again under a landscape bar";
    EXPECT_EQ(navigation->navigationBar()->frame().width(), 568);

    Device::current().setOrientation(DeviceOrientation::Portrait);
    navigation->popViewController(false);
    loop().advance(NavigationController::kTransitionDuration);
    log.clear();
    Device::current().setOrientation(DeviceOrientation::LandscapeLeft);
    EXPECT_TRUE(log.empty()) << "a portrait page keeps the interface upright";
    EXPECT_EQ(Screen::main().bounds(), (Rect { 0, 0, 320, 568 }));
}

// When the top page changes, a window drawn in an orientation the new top page does not support
// turns to one it does (the device's where allowed, else portrait), even for a page that would not
// turn on its own; a page that supports the window's orientation keeps it.
TEST_F(ControllerTest, PoppingALandscapeOnlyPageTurnsTheWindowToWhatThePageBelowSupports)
{
    // Each case pushes a page allowing only LandscapeRight over a page with the case's mask, turns
    // the device, then pops. It checks the resulting interface orientation against the screen, the
    // window, the tab controller, the page below and the navigation bar.
    struct Case {
        const char* name;
        DeviceOrientation deviceAtPop;
        OrientationMask below;
        InterfaceOrientation expected;
    };
    const Case cases[] = {
        { "the device turned back first", DeviceOrientation::Portrait, OrientationMask::Portrait,
            InterfaceOrientation::Portrait },
        { "the device still landscape", DeviceOrientation::LandscapeLeft, OrientationMask::Portrait,
            InterfaceOrientation::Portrait },
        { "a page below that allows landscape", DeviceOrientation::LandscapeLeft, OrientationMask::All,
            InterfaceOrientation::LandscapeRight },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is shared across cases, so each case starts it in portrait again before
        // building a new stack.
        Device::current().setOrientation(DeviceOrientation::Portrait);
        auto below = page("below", c.below);
        auto navigation = showInTab(below);
        ASSERT_EQ(Application::shared().interfaceOrientation(), InterfaceOrientation::Portrait);
        auto player = page("player", OrientationMask::LandscapeRight);
        navigation->pushViewController(player, false);
        // Turning the device to LandscapeLeft gives the interface LandscapeRight, as the check
        // after the transition expects.
        Device::current().setOrientation(DeviceOrientation::LandscapeLeft); // forced by the page, as the app does
        loop().advance(NavigationController::kTransitionDuration);
        ASSERT_EQ(Application::shared().interfaceOrientation(), InterfaceOrientation::LandscapeRight);

        Device::current().setOrientation(c.deviceAtPop);
        EXPECT_EQ(Application::shared().interfaceOrientation(), InterfaceOrientation::LandscapeRight)
            << "the page on top allows landscape only";
        navigation->popViewController(true);
        loop().advance(NavigationController::kTransitionDuration);
        // Both the pop transition and the rotation it may start are let run to the end before the
        // frames are compared.
        loop().advance(Application::kRotationDuration);
        window->layoutIfNeeded();

        EXPECT_EQ(Application::shared().interfaceOrientation(), c.expected);
        Rect screen = isLandscape(c.expected) ? Rect { 0, 0, 568, 320 } : Rect { 0, 0, 320, 568 };
        EXPECT_EQ(Screen::main().bounds(), screen);
        EXPECT_EQ(window->bounds(), screen);
        EXPECT_EQ(tabs->view()->frame(), screen);
        EXPECT_EQ(below->view()->frame().width(), screen.width()) << "the page below is laid out for the window";
        EXPECT_EQ(navigation->navigationBar()->frame().width(), screen.width());
    }
}

// The tab bar's items are the children's own tab bar items, titled from their pages. Selecting
// another tab runs the old page's disappear calls fully before the new page loads and appears. An
// index out of range leaves the selection at 1.
TEST_F(ControllerTest, TabsShowTheSelectedPageAndPassItsAppearance)
{
    auto first = page("first"), second = page("second");
    auto tabBar = TabBarController::make();
    tabBar->setViewControllers({ first, second });
    window->setRootViewController(tabBar);
    EXPECT_EQ(tabBar->tabBar()->items(), (std::vector { first->tabBarItem(), second->tabBarItem() }));
    EXPECT_EQ(first->tabBarItem()->title(), "first");
    EXPECT_TRUE(tabBar->tabBar()->subviews().size() <= 1) << "the kit puts no buttons of its own in the bar";

    log.clear();
    tabBar->setSelectedIndex(1);
    EXPECT_EQ(log,
        (Log { "first willDisappear", "first didDisappear", "second didLoad", "second willAppear",
            "second didAppear" }));
    EXPECT_EQ(tabBar->selectedViewController(), second);
    EXPECT_EQ(first->view()->superview(), nullptr);
    tabBar->setSelectedIndex(7);
    EXPECT_EQ(tabBar->selectedIndex(), 1u);
}

// A plain view controller used as a container passes appearance calls only to children whose views
// it has put in its own view. The left child never loads, and removing it from its parent leaves
// only root.
TEST_F(ControllerTest, AHandMadeContainerPassesAppearanceToTheChildrenInItsView)
{
    auto drawer = ViewController::make();
    auto root = page("root"), left = page("left");
    drawer->addChildViewController(root);
    drawer->addChildViewController(left);
    drawer->view()->addSubview(root->view());
    window->setRootViewController(drawer);
    EXPECT_EQ(log, (Log { "root didLoad", "root willAppear", "root didAppear" })) << "the left page is not in the view";
    EXPECT_EQ(drawer->childrenOnScreen(), (NavigationController::Pages { root }));

    left->removeFromParentViewController();
    EXPECT_EQ(drawer->childViewControllers(), (NavigationController::Pages { root }));
    EXPECT_EQ(left->parentViewController(), nullptr);
}

TEST_F(ControllerTest, TheBarFollowsTheTopPagesItem)
{
    auto root = page("root");
    auto navigation = NavigationController::make(root);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    auto& bar = navigation->navigationBar();
    // Looks only at the bar's direct subviews for a label with the given text.
    auto findTitle = [&](const std::string& text) {
        for (auto& subview : bar->subviews())
            if (auto label = std::dynamic_pointer_cast<Label>(subview); label && label->text() == text)
                return true;
        return false;
    };
    EXPECT_TRUE(findTitle("root"));
    // No layout pass runs between the rename and the check, so the bar's label is expected to
    // follow the title at once.
    root->setTitle("renamed");
    EXPECT_TRUE(findTitle("renamed"));

    auto right = BarButtonItem::make(View::make({ 0, 0, 40, 30 }));
    right->setTag(7);
    root->navigationItem()->setRightBarButtonItem(right);
    // Even a title view of almost no size takes the place of the title label.
    auto titleView = View::make({ 0, 0, 0.01, 0.01 });
    root->navigationItem()->setTitleView(titleView);
    window->layoutIfNeeded();
    EXPECT_EQ(right->view()->superview(), bar);
    // The right item keeps its 40 by 30 size and sits kEdgeMargin in from the bar's right edge.
    EXPECT_EQ(right->view()->frame(), (Rect { 320 - NavigationBar::kEdgeMargin - 40, 20 + 7, 40, 30 }));
    EXPECT_EQ(titleView->superview(), bar);
    EXPECT_FALSE(findTitle("renamed")) << "the title view takes the title's place";

    // Once another page is on top, the root page's right item is taken out of the bar, so its tag
    // 7 is not found there.
    navigation->pushViewController(page("next"), false);
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(right->view()->superview(), nullptr);
    EXPECT_TRUE(bar->viewWithTag(7) == nullptr);

    navigation->setNavigationBarHidden(true);
    window->layoutIfNeeded();
    EXPECT_TRUE(bar->isHidden());
    // With the bar hidden, the top page takes the whole 320 by 568 screen; this stack has no tab
    // bar.
    EXPECT_EQ(navigation->topViewController()->view()->frame(), (Rect { 0, 0, 320, 568 }));
}

TEST_F(ControllerTest, APageThatHidesTheBarAsItAppearsTakesTheWholeScreen)
{
    // The play page's way: no bar while it is shown, the bar back as it leaves.
    class FullScreenPage : public Page {
    public:
        using Page::Page;

    protected:
        // The animated flag is passed on, so the bar hides and shows in step with the push or pop.
        void viewWillAppear(bool animated) override { navigationController()->setNavigationBarHidden(true, animated); }
        void viewWillDisappear(bool animated) override
        {
            navigationController()->setNavigationBarHidden(false, animated);
        }
    };
    auto root = page("root");
    auto navigation = showInTab(root);
    auto player = std::make_shared<FullScreenPage>("player", log);
    navigation->pushViewController(player, true);
    // The presentation frame is read mid-push. The page starts one screen width to the right with
    // the bar already hidden, so it has the full height from the start.
    EXPECT_EQ(player->view()->presentation().frame(), (Rect { 320, 0, 320, 568 })) << "it slides in at its full height";
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(player->view()->frame(), (Rect { 0, 0, 320, 568 }));
    navigation->popViewController(true);
    // viewWillDisappear runs as the pop starts, so the bar is back before the transition ends.
    EXPECT_FALSE(navigation->navigationBar()->isHidden());
    loop().advance(NavigationController::kTransitionDuration);
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame(), (Rect { 0, 64, 320, 568 - 64 - TabBar::kHeight }));
}

// Escape does what the bar's back button does, through the driver as a desktop user presses it:
// it pops a pushed page (or taps the page's own back item in the button's place), a page without
// the bar goes back its own way, and a root page stays, its left item untouched. Backspace only
// edits.
TEST_F(ControllerTest, EscapeGoesBackAsTheBarsBackButtonDoesAndNothingOnARootPage)
{
    AutomationDriver driver;
    auto root = page("root");
    bool menuTapped = false;
    root->navigationItem()->setLeftBarButtonItem(
        BarButtonItem::make("菜单", [&](BarButtonItem&) { menuTapped = true; }));
    auto navigation = NavigationController::make(root);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    // Sends Escape and advances one second through the driver's script. A failed script fails the
    // test, but the assertion only leaves this lambda.
    auto escape = [&] {
        auto result = driver.runScriptText("key escape\nadvance 1\n");
        ASSERT_TRUE(result.ok) << result.message;
    };

    escape();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // On a root page Escape neither pops nor runs the left item's action.
    EXPECT_FALSE(menuTapped) << "a root page's left item is not a way back";

    navigation->pushViewController(page("pushed"), true);
    loop().advance(NavigationController::kTransitionDuration);
    // Backspace is sent the same way, and the two-page stack is expected to stay as it is.
    ASSERT_TRUE(driver.runScriptText("key backspace\nadvance 1\n").ok);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "backspace is no way back";
    escape();
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the default back button pops";

    // A page's own back item in the button's place runs its own action.
    auto own = page("own back");
    int ownBacks = 0;
    own->navigationItem()->setLeftBarButtonItem(BarButtonItem::make("返回", [&](BarButtonItem&) { ++ownBacks; }));
    navigation->pushViewController(own, true);
    loop().advance(NavigationController::kTransitionDuration);
    escape();
    EXPECT_EQ(ownBacks, 1);
    // The item's action does not pop, so the page stays on top after one call.
    EXPECT_EQ(navigation->topViewController(), own) << "its action decides";

    // A page that hides the bar answers the key itself; without an answer nothing goes back.
    class Player : public Page {
    public:
        using Page::Page;
        int backs = 0;
        // Counts each call and returns true; the comma expression increments first, then yields
        // true.
        bool goBack() override { return ++backs, true; }
    };
    auto player = std::make_shared<Player>("player", log);
    navigation->pushViewController(player, true);
    loop().advance(NavigationController::kTransitionDuration);
    // With the bar hidden, Escape is expected to go to the page's goBack, which leaves the page on
    // top.
    navigation->setNavigationBarHidden(true);
    escape();
    EXPECT_EQ(player->backs, 1);
    EXPECT_EQ(navigation->topViewController(), player);
}
