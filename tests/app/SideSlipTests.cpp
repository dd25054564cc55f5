/*
 * Checks FLSideSlipViewController, the drawer that slides the tab bar controller aside to show a
 * left page. The fixture builds it as the app does, and drag() sends timed touches through the
 * window, so the direction of the last move at release is under the case's control. The cases
 * check open and closed geometry, the overlay that takes touches while the drawer is open, the
 * rule that the release direction decides, the left page following the finger, pushes from the
 * drawer and with a pushed page showing, the scale and turn transforms, and rotation. The last
 * case checks Transform3D's matrix helpers on their own.
 */
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Button.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/app/MainTabBarController.h"
#include "src/app/Transform3D.h"
#include "tests/support/AppUiTest.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using kit::AffineTransform;

// The drawer as the app sets it up: the tab bar controller over a left page, plain sliding by three
// quarters of the screen, no drag over pushed pages.
class SideSlip : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        tabs = std::make_shared<MainTabBarController>();
        drawer = FLSideSlipViewController::initWithRootViewController(tabs);
        // 240 is three quarters of the 320-point screen width.
        drawer->setLeftDistance(240);
        drawer->setAnimationType(FLSideSlipViewController::kAnimationSlide);
        drawer->setCanSlideInPush(false);
        left = kit::ViewController::make();
        drawer->setLeftViewController(left);
        window->setRootViewController(drawer);
        loop().advance(0.01);
    }

    void TearDown() override
    {
        drawer.reset();
        tabs.reset();
        left.reset();
        AppUiTest::TearDown();
    }

    // A finger through the points, one every 0.05 s, held still for `hold` seconds before lifting.
    void drag(const std::vector<double>& xs, double hold = 0, double y = 300)
    {
        window->sendTouch(kit::TouchPhase::Began, { xs.front(), y });
        for (size_t i = 1; i < xs.size(); ++i) {
            loop().advance(0.05);
            window->sendTouch(kit::TouchPhase::Moved, { xs[i], y });
        }
        // Without a hold the finger lifts 0.01 s after its last move, while that move still counts
        // as the motion at release.
        loop().advance(hold > 0 ? hold : 0.01);
        window->sendTouch(kit::TouchPhase::Ended, { xs.back(), y });
    }

    // The tab controller's x offset: 0 when the drawer is closed and 240 when it is fully open.
    double rootX() const { return tabs->view()->frame().origin.x; }
    std::shared_ptr<kit::NavigationController> selectedStack() const { return drawer->selectedNavigationController(); }

    std::shared_ptr<MainTabBarController> tabs;
    std::shared_ptr<FLSideSlipViewController> drawer;
    std::shared_ptr<kit::ViewController> left;
    kit::AutomationDriver driver;
};

// Open, the root page is 240 to the right and the left page has no transform and alpha 1.
TEST_F(SideSlip, OpeningMovesTheRootByLeftDistanceAndTheOverlayBlocksTheTabPage)
{
    drawer->showLeftViewController();
    loop().advance(0.3);
    EXPECT_TRUE(drawer->showingLeftView());
    EXPECT_DOUBLE_EQ(rootX(), 240);
    EXPECT_TRUE(left->view()->transform().isIdentity());
    EXPECT_EQ(left->view()->frame(), drawer->view()->bounds());
    EXPECT_DOUBLE_EQ(left->view()->alpha(), 1);
    EXPECT_DOUBLE_EQ(drawer->backGroundImage()->alpha(), 1);
    EXPECT_TRUE(drawer->tapRecognizer()->isEnabled());
    // The tab buttons that still show on the right are under the overlay.
    EXPECT_EQ(window->hitTest({ 300, 540 }), drawer->overView());

    // A tap on the part of the root page still visible closes the drawer. showingLeftView turns
    // false at once, but the overlay stays until the 0.3 s animation ends.
    driver.tapAt({ 280, 300 });
    EXPECT_FALSE(drawer->showingLeftView());
    loop().advance(0.29);
    EXPECT_TRUE(drawer->overView()->superview());
    loop().advance(0.02);
    EXPECT_DOUBLE_EQ(rootX(), 0);
    EXPECT_FALSE(drawer->overView()->superview());
    EXPECT_FALSE(drawer->tapRecognizer()->isEnabled());
    // Closed, the left page rests at alpha 0.7, shifted left by the full 240.
    EXPECT_DOUBLE_EQ(left->view()->alpha(), 0.7);
    EXPECT_DOUBLE_EQ(left->view()->transform().tx(), -240);
}

// Only the direction of the finger at release decides: an 18-point drag still moving right opens,
// while a 280-point drag opens only if the finger is still moving right when it lifts.
TEST_F(SideSlip, TheDirectionOfTheReleaseDecidesNotTheDistance)
{
    struct Case {
        const char* name;
        std::vector<double> xs;
        double hold;
        bool open;
    };
    // Drifting back 4 points per step at the end, or holding still for 0.2 s, counts as not moving
    // right, so those drags close.
    const Case cases[] = {
        { "a few points right, still moving right", { 20, 26, 32, 38 }, 0, true },
        { "far right, then slightly back", { 20, 120, 220, 300, 296, 292, 288 }, 0, false },
        { "far right, held still", { 20, 120, 220, 300 }, 0.2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag(c.xs, c.hold);
        loop().advance(0.31);
        EXPECT_EQ(drawer->showingLeftView(), c.open);
        EXPECT_DOUBLE_EQ(rootX(), c.open ? 240 : 0);
        EXPECT_EQ(drawer->overView()->superview() != nullptr, c.open);
        if (c.open) {
            // An opened drawer is closed without animation, so the next case starts from x 0.
            drawer->showRootViewController(false);
            EXPECT_DOUBLE_EQ(rootX(), 0);
        }
        // A drag that closes takes the left page out of the drawer.
        EXPECT_EQ(left->view()->superview() != nullptr, c.open);
    }
}

// The finger starts at x 10, so the root page's offset is the finger's x minus 10.
TEST_F(SideSlip, TheLeftPageFollowsTheFingerUpToLeftDistance)
{
    window->sendTouch(kit::TouchPhase::Began, { 10, 300 });
    loop().advance(0.05);
    window->sendTouch(kit::TouchPhase::Moved, { 30, 300 });
    loop().advance(0.05);
    window->sendTouch(kit::TouchPhase::Moved, { 130, 300 });
    // Finger at 130 gives an offset of 120, half of 240, so the left page is at alpha 0.5 and
    // shifted by -(240 - 120) = -120.
    EXPECT_DOUBLE_EQ(rootX(), 120);
    EXPECT_DOUBLE_EQ(left->view()->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(left->view()->transform().tx(), -120);
    loop().advance(0.05);
    window->sendTouch(kit::TouchPhase::Moved, { 310, 300 });
    // The root page follows the finger past 240 to 300, but the left page stops at its open state:
    // no transform and alpha 1.
    EXPECT_DOUBLE_EQ(rootX(), 300);
    EXPECT_TRUE(left->view()->transform().isIdentity());
    EXPECT_DOUBLE_EQ(left->view()->alpha(), 1);
    // Left of the origin the root page stays where it belongs.
    loop().advance(0.05);
    window->sendTouch(kit::TouchPhase::Moved, { 0, 300 });
    EXPECT_DOUBLE_EQ(rootX(), 0);
    EXPECT_FALSE(drawer->showingLeftView());
    window->sendTouch(kit::TouchPhase::Ended, { 0, 300 });
}

// While the selected tab shows a pushed page, the same drag does nothing. After the pop it opens
// the drawer.
TEST_F(SideSlip, NoDragBeginsWhileTheSelectedTabShowsAPushedPage)
{
    selectedStack()->pushViewController(kit::ViewController::make(), true);
    loop().advance(1);
    drag({ 60, 100, 140, 180 });
    loop().advance(0.31);
    EXPECT_FALSE(drawer->showingLeftView());
    EXPECT_DOUBLE_EQ(rootX(), 0);

    selectedStack()->popViewController(true);
    loop().advance(1);
    drag({ 60, 100, 140, 180 });
    loop().advance(0.31);
    EXPECT_TRUE(drawer->showingLeftView());
}

// The push is animated although false is passed: the stack is transitioning right after the call,
// and animations are still enabled once it ends.
TEST_F(SideSlip, APushFromTheDrawerClosesItAndPushesAnimated)
{
    drawer->showLeftViewController();
    loop().advance(0.3);
    auto page = kit::ViewController::make();
    // The drawer closes and the page is on the selected tab's stack before the call returns.
    drawer->pushToNewViewController(page, false);
    EXPECT_FALSE(drawer->showingLeftView());
    EXPECT_EQ(selectedStack()->topViewController(), page);
    EXPECT_TRUE(selectedStack()->isTransitioning());
    loop().advance(1);
    EXPECT_DOUBLE_EQ(rootX(), 0);
    EXPECT_FALSE(drawer->overView()->superview());
    EXPECT_TRUE(kit::View::areAnimationsEnabled());
}

// After the drawer opens and closes by drags, the very first tap on the second tab's button
// selects tab 1.
TEST_F(SideSlip, AfterADragClosesTheFirstTapReachesTheTabPage)
{
    drag({ 20, 120, 220, 300 });
    loop().advance(0.31);
    ASSERT_TRUE(drawer->showingLeftView());
    drag({ 300, 200, 100, 40 });
    loop().advance(0.31);
    ASSERT_FALSE(drawer->showingLeftView());
    auto second = tabs->tabber()->subviews().at(1);
    driver.tap(kit::ViewQuery::byTitle("分类"));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(tabs->tabber()->selectedButton(), second);
}

// Without a left page, canShowLeft is false and even a rightward release leaves the drawer closed.
TEST_F(SideSlip, WithoutALeftPageEveryReleaseCloses)
{
    drawer->setLeftViewController(nullptr);
    EXPECT_FALSE(drawer->canShowLeft());
    drag({ 20, 60, 100, 140 });
    loop().advance(0.31);
    EXPECT_FALSE(drawer->showingLeftView());
    EXPECT_DOUBLE_EQ(rootX(), 0);
}

// The type is switched while the drawer is open, and each getter returns the transform for the
// fully open state under that type.
TEST_F(SideSlip, TheOtherTypesOpenTransformsAsGeometry)
{
    drawer->setScaleSize(0.8);
    drawer->showLeftViewController();
    loop().advance(0.3);
    drawer->setAnimationType(FLSideSlipViewController::kAnimationSlideAndScale);
    // With scale 0.8, the origin maps to x = 240 × 0.8 = 192.
    AffineTransform scaled = drawer->getCGAffineTransform();
    EXPECT_DOUBLE_EQ(scaled.apply(kit::Point { 0, 0 }).x, 240 * 0.8);
    EXPECT_DOUBLE_EQ(scaled.a(), 0.8);
    EXPECT_DOUBLE_EQ(scaled.d(), 0.8);

    // Fully open, the turning type scales by 0.8, shifts by +240 and turns by 240/320 of π/6
    // about the vertical axis, with perspective -1/600.
    drawer->setAnimationType(FLSideSlipViewController::kAnimationSlideAndTurn);
    Transform3D turned = drawer->getCATransform3D();
    double angle = 240.0 / 320 * std::numbers::pi / 6;
    EXPECT_DOUBLE_EQ(turned.m(4, 1), 240);
    EXPECT_DOUBLE_EQ(turned.m(1, 1), 0.8 * std::cos(angle));
    EXPECT_DOUBLE_EQ(turned.m(2, 2), 0.8);
    EXPECT_DOUBLE_EQ(turned.m(1, 3), -std::sin(angle));
    EXPECT_DOUBLE_EQ(turned.m(1, 4), std::sin(angle) / 600);
    EXPECT_DOUBLE_EQ(turned.m(3, 4), -std::cos(angle) / 600);

    // Opening with the turning type makes the root layer rasterize and carry the turned transform.
    // Closing turns rasterizing off and resets the transform to the identity.
    drawer->showRootViewController(false);
    drawer->showLeftViewController();
    EXPECT_TRUE(drawer->rootLayerRasterizes());
    EXPECT_EQ(drawer->rootLayerTransform(), turned);
    drawer->showRootViewController(false);
    EXPECT_FALSE(drawer->rootLayerRasterizes());
    EXPECT_TRUE(drawer->rootLayerTransform().isIdentity());
}

// A block is installed to record each rotation run with its orientation and duration.
TEST_F(SideSlip, RotationRunsTheInstalledBlockAndTurnsTheShadowOnAfterwards)
{
    std::vector<std::pair<kit::InterfaceOrientation, double>> runs;
    drawer->setRootBlock(
        [&runs](kit::InterfaceOrientation orientation, double duration) { runs.emplace_back(orientation, duration); });
    drawer->showLeftViewController();
    loop().advance(0.3);
    // Rotating while open first puts the root page back at x 0.
    drawer->willRotateTo(kit::InterfaceOrientation::LandscapeRight, 0.3);
    EXPECT_DOUBLE_EQ(rootX(), 0);
    drawer->willAnimateRotationTo(kit::InterfaceOrientation::LandscapeRight, 0.3);
    EXPECT_EQ(runs,
        (std::vector<std::pair<kit::InterfaceOrientation, double>> {
            { kit::InterfaceOrientation::LandscapeRight, 0.3 } }));
    // The shadow is cleared by hand to show that the drawer turns it back on to 0.8 within 0.1 s
    // after the rotation.
    tabs->view()->layer().setShadowOpacity(0);
    loop().advance(0.1);
    EXPECT_DOUBLE_EQ(tabs->view()->layer().shadowOpacity(), 0.8);
    // The root page's answers are the drawer's: the tab pages are portrait only.
    EXPECT_EQ(drawer->supportedInterfaceOrientations(), kit::OrientationMask::Portrait);
}

// Turning by π/2 gives cos 0 at m(1,1), -sin = -1 at m(1,3) and sin = 1 at m(3,1).
TEST(Transform3D, TurnsAboutTheVerticalAxisAndFlattensToItsPlanePart)
{
    Transform3D quarter = Transform3D::identity().rotatedAboutY(std::numbers::pi / 2);
    EXPECT_NEAR(quarter.m(1, 1), 0, 1e-12);
    EXPECT_NEAR(quarter.m(1, 3), -1, 1e-12);
    EXPECT_NEAR(quarter.m(3, 1), 1, 1e-12);
    Transform3D moved;
    moved.set(4, 1, 30);
    moved.set(4, 2, -5);
    moved.set(1, 1, 2);
    // The affine form keeps the plane part: scale 2 from m(1,1), and the translation 30 and -5
    // from row 4.
    EXPECT_EQ(moved.affine(), AffineTransform(2, 0, 0, 1, 30, -5));
    EXPECT_EQ(moved.concatenated(Transform3D::identity()), moved);
    EXPECT_TRUE(Transform3D::identity().rotatedAboutY(0).isIdentity());
}

} // namespace
