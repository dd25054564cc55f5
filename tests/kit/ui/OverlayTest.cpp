/*
 * Tests overlays shown over a window: alert button numbering and dismissal, an alert blocking
 * touches and answering the back key, loading indicators stacked per view, and toast timing and
 * replacement. Tests show an overlay and advance the loop by its animation duration so it is fully
 * on screen. They then act on it by tapping a button found by its title or by sending a key
 * through Application::shared().
 */
#include "UiTest.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Key.h"
#include "kit/ui/LoadingHud.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "kit/ui/ViewController.h"

using namespace kit;

namespace {

// Keeps every index the alert reports, so a test can check both the index and that it was reported
// exactly once.
class IndexDelegate : public AlertViewDelegate {
public:
    std::vector<int> clicked;
    std::vector<int> dismissed;
    void alertViewClickedButtonAtIndex(AlertView&, int index) override { clicked.push_back(index); }
    void alertViewDidDismissWithButtonIndex(AlertView&, int index) override { dismissed.push_back(index); }
};

// Searches depth first, checking the root before its subviews in order, and returns the first
// Button whose current title matches, or null.
std::shared_ptr<Button> buttonTitled(View& root, const std::string& title)
{
    if (auto button = std::dynamic_pointer_cast<Button>(root.shared_from_this());
        button && button->currentTitle() == title)
        return button;
    for (auto& subview : root.subviews())
        if (auto found = buttonTitled(*subview, title))
            return found;
    return nullptr;
}

} // namespace

class OverlayTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
    }

    void tapButton(const std::string& title)
    {
        // Lays out first so the button's frame is final before its centre is taken.
        window->layoutIfNeeded();
        auto button = buttonTitled(*window, title);
        ASSERT_TRUE(button) << title;
        // Converting to a null view gives window coordinates, which tap expects.
        tap(*window, button->convertRectTo(button->bounds(), nullptr).center());
    }

    std::shared_ptr<Window> window;
};

TEST_F(OverlayTest, AlertButtonsAreNumberedFromTheCancelButton)
{
    struct Case {
        std::string cancel;
        std::vector<std::string> others;
        std::string tapped;
        int index;
    };
    // The cancel button takes index 0 and the others follow from 1. Without a cancel title the
    // others start at 0, and cancelButtonIndex is -1.
    const Case cases[] = {
        { "取消", { "确定" }, "取消", 0 },
        { "取消", { "确定" }, "确定", 1 },
        { "取消", { "一", "二" }, "二", 2 },
        { "取消", { "一", "二" }, "取消", 0 },
        { "", { "好" }, "好", 0 },
        { "知道了", {}, "知道了", 0 },
    };
    for (const auto& c : cases) {
        auto delegate = std::make_shared<IndexDelegate>();
        auto alert = AlertView::make("提示", "message", c.cancel, c.others);
        alert->setDelegate(delegate);
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancel.empty() ? -1 : 0);
        alert->show();
        loop().advance(AlertView::kAnimationDuration);
        tapButton(c.tapped);
        EXPECT_EQ(delegate->clicked, std::vector<int> { c.index }) << c.tapped;
        // Tapping hides the alert at once, but the dismissal with the same index is reported only
        // after the closing animation.
        EXPECT_FALSE(alert->isVisible());
        loop().advance(AlertView::kAnimationDuration);
        EXPECT_EQ(delegate->dismissed, std::vector<int> { c.index });
        EXPECT_EQ(alert->superview(), nullptr);
    }
}

TEST_F(OverlayTest, AnAlertTakesTheTouchesBeneathIt)
{
    auto behind = Button::make(Button::Type::Custom, { 0, 500, 320, 60 });
    int taps = 0;
    behind->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    window->addSubview(behind);
    auto alert = AlertView::make("标题", "", "取消", { "确定" });
    alert->show();
    loop().advance(AlertView::kAnimationDuration);
    tap(*window, { 160, 530 });
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(alert->isVisible());
    // Dismissed without animation, the alert is gone before the next tap, which reaches the
    // button.
    alert->dismissWithClickedButtonIndex(0, false);
    tap(*window, { 160, 530 });
    EXPECT_EQ(taps, 1);
}

// The back key goes to what is on top. An alert answers it with its back button (its cancel
// button unless it names another) as a tap would; without one it keeps the key and stays, its
// buttons still answering; the pages beneath never see it. A strip over part of the window, such
// as a banner, lets it through.
TEST_F(OverlayTest, TheBackKeyGoesToTheAlertOnTopNeverToThePageBeneath)
{
    auto navigation = NavigationController::make(ViewController::make());
    window->setRootViewController(navigation);
    navigation->pushViewController(ViewController::make(), false);
    window->layoutIfNeeded();
    // -2 leaves the back button as the alert chose it, while -1 is passed on and means no back
    // button.
    constexpr int kAsMade = -2;
    struct Case {
        const char* name;
        std::string cancel;
        std::vector<std::string> others;
        int backButton;
        std::vector<int> answered;
    };
    const Case cases[] = {
        { "a cancel button", "取消", { "确定" }, kAsMade, { 0 } },
        { "no cancel button", "", { "好" }, kAsMade, {} },
        { "another back button", "确认", { "取消" }, 1, { 1 } },
        { "no back button", "确认", { "取消" }, -1, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<IndexDelegate>();
        auto alert = AlertView::make("提示", "", c.cancel, c.others);
        alert->setDelegate(delegate);
        if (c.backButton != kAsMade)
            alert->setBackButtonIndex(c.backButton);
        alert->show();
        loop().advance(AlertView::kAnimationDuration);
        Application::shared().handleKey(Key::Back);
        loop().advance(NavigationController::kTransitionDuration);
        // The pushed page is still there, so the back key never reached the navigation controller.
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        EXPECT_EQ(delegate->clicked, c.answered);
        EXPECT_EQ(alert->isVisible(), c.answered.empty());
        if (alert->isVisible()) {
            // An alert that kept the key still answers taps; its last button has index
            // numberOfButtons() - 1.
            tapButton(c.others.back());
            EXPECT_EQ(delegate->clicked, std::vector<int> { alert->numberOfButtons() - 1 });
        }
        loop().advance(AlertView::kAnimationDuration);
        EXPECT_EQ(alert->superview(), nullptr);
    }

    // A 64-point strip added on top does not cover the window, so the back key gets through and
    // pops the pushed page.
    auto banner = View::make({ 0, 0, 320, 64 });
    window->addSubview(banner);
    Application::shared().handleKey(Key::Back);
    loop().advance(NavigationController::kTransitionDuration);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(OverlayTest, LoadingIndicatorsStackPerView)
{
    auto page = View::make({ 0, 0, 320, 568 });
    auto other = View::make({ 0, 0, 320, 568 });
    window->addSubview(page);
    window->addSubview(other);
    auto first = LoadingHud::show(*page);
    auto second = LoadingHud::show(*page);
    LoadingHud::show(*other);
    EXPECT_EQ(first->frame(), page->bounds());
    // The two indicators on page are counted apart from the one on other.
    EXPECT_EQ(LoadingHud::indicatorsOn(*page).size(), 2u);

    // Hiding removes the most recent indicator from the list at once, while its view stays in
    // place until the fade ends.
    EXPECT_TRUE(LoadingHud::hide(*page));
    EXPECT_EQ(LoadingHud::indicatorsOn(*page), (std::vector { first })) << "the most recent goes first";
    EXPECT_EQ(second->superview(), page) << "still fading out";
    loop().advance(LoadingHud::kAnimationDuration);
    EXPECT_EQ(second->superview(), nullptr);

    // Without animation the indicator leaves its superview at once. After the last one goes, hide
    // returns false.
    EXPECT_TRUE(LoadingHud::hide(*page, false));
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_FALSE(LoadingHud::hide(*page)) << "nothing left to hide";
    EXPECT_EQ(LoadingHud::indicatorsOn(*other).size(), 1u);
}

TEST_F(OverlayTest, AToastStaysOneSecondPlusAPerCharacterShare)
{
    struct Case {
        std::string text;
        double seconds;
    };
    // Each case fits 1 s plus 0.06 s per counted character: ten digits give 1.6 and five Chinese
    // characters 1.3, while the emoji counts as two, giving 1.12.
    const Case cases[] = {
        { "", 1.0 },
        { "0123456789", 1.6 },
        { "没有更多了", 1.3 },
        { "😀", 1.12 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Toast::duration(c.text), c.seconds, 1e-9) << c.text;

    auto& toast = Toast::shared();
    toast->showSuccess("0123456789");
    EXPECT_EQ(toast->superview(), window);
    EXPECT_TRUE(toast->isSuccess());
    // For a 1.6 s toast, it is still showing at 1.59 s and gone by 1.61 s, then it leaves the
    // window after one more fade.
    loop().advance(1.59);
    EXPECT_TRUE(toast->isShowing());
    loop().advance(0.02);
    EXPECT_FALSE(toast->isShowing());
    loop().advance(Toast::kFadeDuration);
    EXPECT_EQ(toast->superview(), nullptr);
}

// A toast that replaces one on screen takes its place at once; only a toast shown afresh fades in.
TEST_F(OverlayTest, AToastReplacingOneOnScreenDoesNotBlink)
{
    auto& toast = Toast::shared();
    toast->showError("当前网络不可用");
    // A toast shown afresh starts fully transparent and reaches full opacity after kFadeDuration.
    EXPECT_EQ(toast->presentation().alpha, 0);
    loop().advance(Toast::kFadeDuration);
    EXPECT_EQ(toast->presentation().alpha, 1);
    toast->showError("当前网络不可用");
    EXPECT_EQ(toast->presentation().alpha, 1) << "the box stays on screen";
    loop().advance(Toast::kFadeDuration / 2);
    EXPECT_EQ(toast->presentation().alpha, 1);

    toast->hide();
    loop().advance(Toast::kFadeDuration);
    toast->showSuccess("0123456789");
    EXPECT_EQ(toast->presentation().alpha, 0) << "shown afresh, it fades in";
}

TEST_F(OverlayTest, ANewToastReplacesTheOldOne)
{
    auto& toast = Toast::shared();
    toast->showSuccess("0123456789");
    // One second into the first toast, the second replaces its text and style and restarts the
    // timer from now.
    loop().advance(1);
    toast->showError("请输入搜索关键词");
    EXPECT_FALSE(toast->isSuccess());
    EXPECT_EQ(toast->text(), "请输入搜索关键词");
    // The replacement is moved above the window's other subviews.
    EXPECT_EQ(window->subviews().back(), toast) << "over everything";
    loop().advance(1);
    EXPECT_TRUE(toast->isShowing()) << "the first toast's time no longer counts";
    // The toast ends exactly its own duration after the second show; the first toast's remaining
    // 0.6 s has no effect.
    loop().advance(Toast::duration("请输入搜索关键词") - 1);
    EXPECT_FALSE(toast->isShowing());
}
