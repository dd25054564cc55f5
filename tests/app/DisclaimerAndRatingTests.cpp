/*
 * Checks the disclaimer overlay and the rate-the-app page inside the launched shell. The overlay
 * cases check its card geometry on a 320×568 screen, its 0.3 s fade in and out as the window's top
 * view, and that button taps reach a delegate only when that delegate's answers returns true. The
 * RateTheApp fixture pushes a ShareApplicationContrller onto the selected tab's stack. Its cases
 * tap the rate button under different "CommentUrl" values and follow the app to the background and
 * back, checking "isEvaluation", who holds the delegate's KBackAppDelegate slot and whether one
 * PlayViewController gets pushed. The last case replaces the recording launcher with an xdg-open
 * script placed first on PATH.
 */
#include "kit/base/FileStore.h"
#include "kit/base/UserDefaults.h"
#include "kit/net/UrlOpener.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Toast.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/app/ShareApplicationContrller.h"
#include "src/browse/DisclaimerView.h"
#include "src/playback/PlayViewController.h"
#include "src/store/AppDefaults.h"
#include "tests/app/ShellTest.h"
#include "tests/support/MainLoopWait.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A delegate that records each click as "refuse:" or "agree:" followed by the button's title, in
// click order, so one sequence shows both which buttons reached it and in what order.
class ChoiceLog : public DisclaimerViewDelegate {
public:
    explicit ChoiceLog(bool answering)
        : m_answering(answering)
    {
    }
    // Gives the same answer for every Operation, so one flag makes this either a delegate that
    // answers everything or one that answers nothing.
    bool answers(Operation) const override { return m_answering; }
    void DisclaimerViewWithRefuseClick(DisclaimerView&, kit::Button& button) override
    {
        choices.push_back("refuse:" + button.title());
    }
    void DisclaimerViewWithAgreeClick(DisclaimerView&, kit::Button& button) override
    {
        choices.push_back("agree:" + button.title());
    }

    std::vector<std::string> choices;

private:
    bool m_answering;
};

using Disclaimer = ShellTest;

// On the 320×568 screen the card spans x 20..300 and the middle three fifths of the height: y =
// 568/5 = 113.6 and height = 3 × 113.6 = 340.8. The buttons split the 280 width as 140, a 1-point
// gap and 139, so agree starts at x = 141.
TEST_F(Disclaimer, TheCardSitsInTheMiddleFifthsOfThePhoneScreen)
{
    auto overlay = DisclaimerView::make({});
    EXPECT_EQ(overlay->frame(), kit::Rect(0, 0, 320, 568));
    EXPECT_TRUE(sameRect(overlay->contentView()->frame(), { 20, 113.6, 280, 340.8 }));
    EXPECT_DOUBLE_EQ(overlay->webView()->frame().height(), 240.8);
    EXPECT_DOUBLE_EQ(overlay->refuseButton()->superview()->frame().height(), 47);
    EXPECT_DOUBLE_EQ(overlay->refuseButton()->frame().width(), 140);
    EXPECT_DOUBLE_EQ(overlay->agreeButton()->frame().width(), 139);
    EXPECT_DOUBLE_EQ(overlay->agreeButton()->frame().origin.x, 141);
    // The web view loads the disclaimer page with a package query.
    EXPECT_NE(overlay->webView()->url().find("/api_disclaimer_ios.jsp?package="), std::string::npos);
}

TEST_F(Disclaimer, ItFadesInOverEverythingAndOutBeforeLeavingTheWindow)
{
    launch();
    auto overlay = DisclaimerView::make({});
    // Although it is shown over the root page's view, the overlay ends up as the window's last
    // subview, so it sits above the drawer and the tab bar.
    overlay->showDisclaimerViewWithView(*delegate->root()->view());
    EXPECT_EQ(window->subviews().back(), overlay);
    // The presentation alpha goes from 0 to 1 over the 0.3 s fade-in.
    EXPECT_DOUBLE_EQ(overlay->presentation().alpha, 0);
    loop().advance(0.3);
    EXPECT_DOUBLE_EQ(overlay->presentation().alpha, 1);
    // It takes every touch, the drawer's and the tab bar's included.
    EXPECT_EQ(window->hitTest({ 300, 540 }), overlay);

    // At 0.29 s the overlay is still in the window and at 0.31 s it is gone, so it detaches only
    // after the 0.3 s fade-out ends.
    overlay->removeDisclaimerView();
    loop().advance(0.29);
    EXPECT_EQ(overlay->window(), window);
    loop().advance(0.02);
    EXPECT_EQ(overlay->window(), nullptr);
}

// Runs once with a delegate that answers and once with one that does not, each time on a fresh
// overlay.
TEST_F(Disclaimer, TheButtonsReachOnlyADelegateThatAnswers)
{
    launch();
    for (bool answering : { true, false }) {
        auto overlay = DisclaimerView::make({});
        auto log = std::make_shared<ChoiceLog>(answering);
        overlay->setDelegate(log);
        overlay->showDisclaimerViewWithView(*window);
        loop().advance(0.3);
        driver.tap(kit::ViewQuery::byTitle("拒绝"));
        driver.tap(kit::ViewQuery::byTitle("同意"));
        using Choices = std::vector<std::string>;
        Choices expected;
        // When the delegate does not answer, both taps leave the log empty.
        if (answering)
            expected = { "refuse:拒绝", "agree:同意" };
        EXPECT_EQ(log->choices, expected);
        EXPECT_EQ(overlay->window(), window) << "the overlay neither closes nor stores anything itself";
        // Taken out at once, so the next pass's title queries find only that pass's overlay.
        overlay->removeFromSuperview();
    }
}

// Pushes a rating page for a video with Id "9", opened from the selected tab's root page, then
// waits 1 s so the push has finished before each case.
class RateTheApp : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
        stack = delegate->root()->selectedNavigationController();
        opener = stack->topViewController();
        rating = std::make_shared<ShareApplicationContrller>();
        rating->setModel(KSBVideoInfoModel::initWithDict(kit::Value(kit::Dictionary { { "Id", "9" } })));
        rating->setClassController(opener);
        stack->pushViewController(rating, true);
        loop().advance(1);
    }

    // Counts the play pages on the stack, which shows whether the return from rating pushed one
    // play page, none or more than one.
    size_t playPages() const
    {
        size_t count = 0;
        for (auto& page : stack->viewControllers())
            count += std::dynamic_pointer_cast<PlayViewController>(page) != nullptr;
        return count;
    }

    std::shared_ptr<kit::NavigationController> stack;
    std::shared_ptr<kit::ViewController> opener;
    std::shared_ptr<ShareApplicationContrller> rating;
};

TEST_F(RateTheApp, ComingBackFromRatingRecordsItAndPushesThePlayPageOnce)
{
    kit::UserDefaults::standard().set("CommentUrl", "http://127.0.0.1:9/rate");
    EXPECT_EQ(rating->title(), "评价");
    driver.tap(kit::ViewQuery::byTitle("去评价"));
    // The fixture's launcher records the address instead of opening it, and the app then reports
    // Background.
    EXPECT_EQ(opened, std::vector<std::string> { "http://127.0.0.1:9/rate" });
    EXPECT_EQ(app().state(), kit::Application::State::Background);
    // While the app is away, the rating page holds the delegate's slot for the return.
    EXPECT_EQ(delegate->KBackAppDelegate(), rating);

    // On return, after 1 s, the play page for the same model and opener is on top with
    // isEvaluation set, and "isEvaluation" is stored as "1".
    app().enterForeground();
    loop().advance(1);
    EXPECT_EQ(kit::UserDefaults::standard().stringValue("isEvaluation"), "1");
    auto play = std::dynamic_pointer_cast<PlayViewController>(stack->topViewController());
    ASSERT_TRUE(play);
    EXPECT_TRUE(play->isEvaluation());
    EXPECT_EQ(play->Model(), rating->model());
    EXPECT_EQ(play->classController(), opener);
    // The rating page gave up the slot; the play page took it when it loaded.
    EXPECT_EQ(delegate->KBackAppDelegate(), std::static_pointer_cast<KSBBacktoApplicationsDelegate>(play));

    // A further resign and become-active cycle pushes no second play page, because the slot now
    // belongs to the play page.
    app().resignActive();
    app().becomeActive();
    EXPECT_EQ(playPages(), 1u);
}

// An ftp address and an empty one both open nothing: the app stays Active and the rating page
// keeps the slot.
TEST_F(RateTheApp, AnAddressThatCannotBeOpenedKeepsTheAppAndWaitsForTheNextReturn)
{
    for (const char* comment : { "ftp://127.0.0.1/rate", "" }) {
        SCOPED_TRACE(comment);
        kit::UserDefaults::standard().set("CommentUrl", comment);
        // Calls the click handler directly with the page's own button, with no tap.
        rating->GoAppStoreClick(*rating->goButton());
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(app().state(), kit::Application::State::Active);
        EXPECT_EQ(delegate->KBackAppDelegate(), rating);
    }
    // A plain resign and become-active cycle afterwards still counts as the return: one play page
    // and "isEvaluation" "1".
    app().resignActive();
    app().becomeActive();
    loop().advance(1);
    EXPECT_EQ(playPages(), 1u);
    EXPECT_EQ(kit::UserDefaults::standard().stringValue("isEvaluation"), "1");
}

// The rate page's address handed to the desktop's real xdg-open, one that finds no browser (as on a
// desktop without one) and one that hands the address to a browser, as the app runs in a window.
// Without a browser the toast says so and the app stays where it was: it neither resigns (the
// delegate would begin its background task) nor goes away and comes back, so the page still waits
// in its slot, "isEvaluation" stays "0" and no play page opens, even after the time the return
// from rating takes to open it. With a browser the app leaves once xdg-open has handed the address
// over, and its return counts as the return from rating.
TEST_F(RateTheApp, AnAddressNoBrowserOpensLeavesTheAppAsItWasAndTheRatePageWaiting)
{
    kit::UserDefaults::standard().set("CommentUrl", "http://127.0.0.1:9/rate");
    // An empty launcher clears the recording fake, so the opener runs whatever xdg-open it finds
    // on PATH.
    kit::UrlOpener::setLauncher({});
    // The script's folder goes first on PATH. The old value is kept to put back later.
    const auto bin = home() / "bin";
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    // Writes a script that only exits with the given status and makes it executable by its owner.
    auto installXdgOpen = [&](int exitStatus) {
        ASSERT_TRUE(
            kit::FileStore::writeAtomically(bin / "xdg-open", "#!/bin/sh\nexit " + std::to_string(exitStatus) + "\n"));
        std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    };

    // A non-zero status, 3, stands for the desktop with no browser.
    installXdgOpen(3);
    // Clearing the toast first keeps a toast left from earlier out of the wait below.
    kit::Toast::shared()->reset();
    driver.tap(kit::ViewQuery::byTitle("去评价"));
    // The opener runs off the main loop, so the case pumps the loop until the cannot-open toast
    // shows.
    const bool told = awaiting::mainLoopUntil([] {
        return kit::Toast::shared()->isShowing() && kit::Toast::shared()->text() == AppEnvironment::kCannotOpenLinkText;
    });
    // 2 s is longer than the 1 s that other cases give the return to push the play page, so a
    // wrongly pushed page would be on the stack by now.
    loop().advance(2);
    EXPECT_TRUE(told);
    EXPECT_EQ(app().state(), kit::Application::State::Active);
    // No background task was started, so the app never resigned.
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u) << "the app never resigned";
    EXPECT_EQ(delegate->KBackAppDelegate(), rating);
    EXPECT_EQ(AppDefaults::isEvaluation(), "0");
    EXPECT_EQ(playPages(), 0u);
    EXPECT_EQ(stack->topViewController(), rating);

    // Status 0: the handover succeeds and the app leaves.
    installXdgOpen(0);
    driver.tap(kit::ViewQuery::byTitle("去评价"));
    // PATH is restored before ASSERT_TRUE, which returns early on failure and would otherwise
    // leave the script first on PATH.
    const bool left = awaiting::mainLoopUntil([] { return app().state() == kit::Application::State::Background; });
    ::setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(left);
    // Coming back from this real handover counts as the return from rating.
    app().enterForeground();
    loop().advance(2);
    EXPECT_EQ(AppDefaults::isEvaluation(), "1");
    EXPECT_EQ(playPages(), 1u);
}

} // namespace
