/*
 * Checks AppShell, the interface through which pages reach the launched shell. The cases check
 * that it is the app delegate itself, that its open, resume and rate calls push the right page
 * with the given values onto the opener's own navigation stack, and that an opener outside any
 * stack opens nothing. They also check that its drawer and rotation calls reach the
 * FLSideSlipViewController root. Each case starts from a launched app, with the selected tab's
 * root page as the opener.
 */
#include "ShellTest.h"

#include "kit/ui/NavigationController.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/app/ShareApplicationContrller.h"
#include "src/model/KSBVideoInfoModel.h"
#include "src/personal/MineViewController.h"
#include "src/playback/PlayViewController.h"
#include "src/widgets/AppShell.h"

namespace {

// The launched shell as its pages reach it: through AppShell alone, never by including it.
class PageRouterTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch();
        shell = AppShell::shared();
        stack = delegate->root()->selectedNavigationController();
        opener = stack->topViewController();
    }

    // Waits 1 s for the push animation, then returns the top page cast to Page, or null if the top
    // page is another type.
    template<typename Page>
    std::shared_ptr<Page> pushed()
    {
        loop().advance(1);
        return std::dynamic_pointer_cast<Page>(stack->topViewController());
    }

    static std::shared_ptr<KSBVideoInfoModel> video(const char* id)
    {
        return KSBVideoInfoModel::initWithDict(kit::Value(kit::Dictionary { { "Id", id } }));
    }

    std::shared_ptr<AppShell> shell;
    std::shared_ptr<kit::NavigationController> stack;
    std::shared_ptr<kit::ViewController> opener;
};

TEST_F(PageRouterTest, APageFindsTheLaunchedShell)
{
    ASSERT_TRUE(shell);
    // The shell found through AppShell::shared is the very AppDelegate the fixture launched.
    EXPECT_EQ(shell.get(), static_cast<AppShell*>(delegate.get()));
    EXPECT_TRUE(std::dynamic_pointer_cast<MineViewController>(shell->leftPage())) << "the personal page";
    EXPECT_EQ(shell->window(), window);
}

TEST_F(PageRouterTest, ThePlayPageGoesOntoTheOpenersOwnStackWithWhatItWasGiven)
{
    auto plain = video("1002");
    shell->openPlayPage(plain, opener);
    auto play = pushed<PlayViewController>();
    ASSERT_TRUE(play);
    EXPECT_EQ(play->Model(), plain);
    EXPECT_FALSE(play->isFromRecent());
    EXPECT_FALSE(play->imagedata());
    // Popped without animation, so the next push starts again from the root page.
    stack->popToRootViewController(false);

    auto watched = video("1004");
    // Resuming carries episode 2, 61000 ms and the poster bytes, and the play page reports them
    // back with isFromRecent true.
    shell->resumePlayPage(watched, { .episode = 2, .milliseconds = 61'000, .poster = kit::Data { 1, 2, 3 } }, opener);
    play = pushed<PlayViewController>();
    ASSERT_TRUE(play);
    EXPECT_EQ(play->Model(), watched);
    EXPECT_TRUE(play->isFromRecent());
    EXPECT_EQ(play->currentRecentNumber(), 2);
    EXPECT_EQ(play->recentTimeNumber(), 61'000);
    EXPECT_EQ(play->imagedata(), (kit::Data { 1, 2, 3 }));
    stack->popToRootViewController(false);

    shell->openRatePage(plain, opener);
    auto rate = pushed<ShareApplicationContrller>();
    ASSERT_TRUE(rate);
    EXPECT_EQ(rate->model(), plain);
    EXPECT_EQ(rate->classController(), opener);
}

// Three calls with an opener that is on no stack and one with a null opener leave the stack at its
// single root page.
TEST_F(PageRouterTest, AnOpenerOutsideAnyStackOpensNothing)
{
    auto alone = kit::ViewController::make();
    shell->openPlayPage(video("1002"), alone);
    shell->resumePlayPage(video("1002"), {}, alone);
    shell->openRatePage(video("1002"), alone);
    shell->openPlayPage(video("1002"), nullptr);
    loop().advance(1);
    EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(PageRouterTest, TheDrawerOpensAndAPageFromItGoesOntoTheSelectedTab)
{
    shell->showLeftPage();
    loop().advance(1);
    EXPECT_TRUE(delegate->root()->showingLeftView());

    auto page = kit::ViewController::make();
    // The push takes effect at once on the selected tab, while the drawer takes up to 1 s to
    // close.
    shell->pushFromLeftPage(page);
    EXPECT_EQ(stack->topViewController(), page);
    loop().advance(1);
    EXPECT_FALSE(delegate->root()->showingLeftView());

    bool ran = false;
    // The handler set through the shell becomes the drawer's rootBlock, so calling rootBlock runs
    // it.
    shell->setRotationHandler([&ran](kit::InterfaceOrientation, double) { ran = true; });
    ASSERT_TRUE(delegate->root()->rootBlock());
    delegate->root()->rootBlock()(kit::InterfaceOrientation::LandscapeRight, 0.3);
    EXPECT_TRUE(ran);
}

} // namespace
