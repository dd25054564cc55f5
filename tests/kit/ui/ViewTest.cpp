/*
 * Checks kit/ui geometry values and the View tree. It covers rect edges and insets, the order in
 * which transforms compose, and how frame, bounds, center and transform derive from each other. It
 * also covers subview order and tag search, observer notes, deferred layout, autoresizing, point
 * conversion, entering and leaving a window, main-thread checks and the reset of shared looks.
 * ViewTest cases start from UiTest's fresh process state and manual clock, so only
 * loop().runPending() and layoutIfNeeded() decide when deferred layout runs. GeometryTest cases
 * need none of that and use plain TEST.
 */
#include "UiTest.h"

#include "kit/ui/AffineTransform.h"
#include "kit/ui/Animator.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Clipboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TextLayout.h"
#include "kit/ui/Toast.h"
#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/VideoView.h"
#include "kit/ui/ViewController.h"

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>

using namespace kit;

namespace {

// A view that counts its layout passes and records the bounds size seen in the latest one, so a
// case can tell whether layout ran, how often, and at which size.
class CountingView : public View {
public:
    using View::View;
    int layouts { 0 };
    Size sizeAtLastLayout;

protected:
    void layoutSubviews() override
    {
        ++layouts;
        sizeAtLastLayout = bounds().size;
    }
};

} // namespace

using ViewTest = UiTest;

TEST(GeometryTest, RectEdgesAndInsets)
{
    // Rect is origin then size: x 10, y 20, width 30, height 40, so it spans x 10 to 40 and y 20
    // to 60, with the far edges left out.
    Rect r { 10, 20, 30, 40 };
    EXPECT_TRUE(r.contains({ 10, 20 }));
    EXPECT_FALSE(r.contains({ 40, 20 })); // the right edge lies outside
    EXPECT_FALSE(r.contains({ 10, 60 }));
    // Rect(-5, 0, 10, 10) ends at x 5, short of r's x 10, so nothing is shared and the default
    // Rect comes back.
    EXPECT_EQ(Rect(-5, 0, 10, 10).intersection(r), Rect());
    // The insets read top, left, bottom, right: x 10+2 = 12, y 20+1 = 21, width 30-2-4 = 24,
    // height 40-1-3 = 36.
    EXPECT_EQ(r.inset({ 1, 2, 3, 4 }), Rect(12, 21, 24, 36));
    // A negative size is folded into the origin: x 10-4 = 6, y 10-6 = 4, with width 4 and height
    // 6.
    EXPECT_EQ(Rect(10, 10, -4, -6).standardized(), Rect(6, 4, 4, 6));
}

TEST(GeometryTest, TransformsApplyTheirNewestStepFirst)
{
    // A scale put before a translation acts on the point first.
    auto t = AffineTransform::makeTranslation(100, 0).scaled(2, 2);
    // Traced: (1,1) scaled by 2 is (2,2), then moved 100 along x gives (102,2); concatenating the
    // scale with the translation gives the same order.
    EXPECT_EQ(t.apply(Point { 1, 1 }), (Point { 102, 2 }));
    auto then = AffineTransform::makeScale(2, 2).concatenated(AffineTransform::makeTranslation(100, 0));
    EXPECT_EQ(then.apply(Point { 1, 1 }), (Point { 102, 2 }));
    auto rotation = AffineTransform::makeRotation(M_PI / 2);
    Point p = rotation.apply(Point { 1, 0 });
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    // Inverting and reapplying must bring (3,7) back within rounding.
    Point back = t.inverted().apply(t.apply(Point { 3, 7 }));
    EXPECT_NEAR(back.x, 3, 1e-12);
    EXPECT_NEAR(back.y, 7, 1e-12);
}

TEST_F(ViewTest, FrameBoundsCenterAndTransform)
{
    auto view = View::make({ 10, 20, 100, 50 });
    // The center is origin plus half the size, (10+50, 20+25) = (60,45); bounds keep the size with
    // a zero origin.
    EXPECT_EQ(view->center(), (Point { 60, 45 }));
    EXPECT_EQ(view->bounds(), Rect(0, 0, 100, 50));
    view->setBounds({ 5, 5, 100, 50 }); // a scroll offset leaves the frame where it is
    EXPECT_EQ(view->frame(), Rect(10, 20, 100, 50));
    view->setTransform(AffineTransform::makeScale(2, 2));
    // Scaling by 2 about the center (60,45) doubles the size to 200 x 100, so the origin becomes
    // (60-100, 45-50) = (-40,-5).
    EXPECT_EQ(view->frame(), Rect(-40, -5, 200, 100));
    view->setTransform({});
    view->setCenter({ 0, 0 });
    // With the identity transform again, center (0,0) puts the 100 x 50 frame's origin at
    // (-50,-25).
    EXPECT_EQ(view->frame(), Rect(-50, -25, 100, 50));
}

TEST_F(ViewTest, SubviewOrderAndTags)
{
    auto parent = View::make();
    auto a = View::make(), b = View::make(), c = View::make();
    parent->addSubview(a);
    parent->addSubview(b);
    // Index 0 puts c ahead of a and b; the order runs back to front.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>> { c, a, b }));
    parent->bringSubviewToFront(*c);
    EXPECT_EQ(parent->subviews().back(), c);
    parent->insertSubviewBelow(b, *a);
    // After c went to the front the order was a, b, c; b moved right below a gives b, a, c.
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<View>> { b, a, c }));
    // An index past the end puts the view last.
    parent->insertSubview(a, 99);
    EXPECT_EQ(parent->subviews().back(), a);

    b->setTag(1000);
    auto nested = View::make();
    nested->setTag(1001);
    c->addSubview(nested);
    // The tag search reaches views nested below the direct subviews; an unknown tag gives null.
    EXPECT_EQ(parent->viewWithTag(1001), nested);
    EXPECT_EQ(parent->viewWithTag(7), nullptr);

    auto other = View::make();
    other->addSubview(nested); // moving a view takes it from its old parent
    EXPECT_TRUE(c->subviews().empty());
    EXPECT_EQ(nested->superview(), other);
    nested->removeFromSuperview();
    EXPECT_EQ(nested->superview(), nullptr);
    // Adding a view to itself is refused, and the view keeps no superview.
    parent->addSubview(parent); // never its own child
    EXPECT_EQ(parent->superview(), nullptr);
}

TEST_F(ViewTest, AlphaIsClampedAndHiddenNotifiesEverySet)
{
    auto view = View::make();
    // Alpha is clamped into 0 to 1.
    view->setAlpha(1.7);
    EXPECT_EQ(view->alpha(), 1);
    view->setAlpha(-0.2);
    EXPECT_EQ(view->alpha(), 0);

    int notes = 0;
    // Every setHidden call sends a note, even one that keeps the value, so three calls give three
    // notes; after the observation is reset no note arrives.
    auto observation = view->observers().observe("hidden", [&](std::string_view) { ++notes; });
    view->setHidden(false);
    view->setHidden(false);
    view->setHidden(true);
    EXPECT_EQ(notes, 3);
    observation.reset();
    view->setHidden(true);
    EXPECT_EQ(notes, 3);
}

TEST_F(ViewTest, TabItemKeysAreObservable)
{
    auto item = TabBarItem::make("推荐", Image::named("推荐"), Image::named("推荐-选中效果"));
    std::vector<std::string> keys;
    std::vector<std::shared_ptr<Observation>> observations;
    for (const char* key : { "title", "image", "selectedImage", "badgeValue" })
        observations.push_back(item->observers().observe(key, [&](std::string_view k) { keys.emplace_back(k); }));
    // Each setter must report its own key once, in the order the setters run.
    item->setTitle("分类");
    item->setImage(Image::named("分类"));
    item->setSelectedImage(Image::named("分类-选中效果"));
    item->setBadgeValue("1");
    EXPECT_EQ(keys, (std::vector<std::string> { "title", "image", "selectedImage", "badgeValue" }));
}

TEST_F(ViewTest, LayoutRunsOnceOnTheNextPassAfterAChangeOfSize)
{
    auto view = std::make_shared<CountingView>(Rect { 0, 0, 100, 100 });
    // Runs any layout pending from construction, so the count starts from a settled view.
    view->layoutIfNeeded();
    int before = view->layouts;
    view->setFrame({ 0, 0, 200, 100 });
    view->setFrame({ 0, 0, 300, 100 });
    // Two frame changes before the next pass fold into one layout, which sees the later size 300 x
    // 100.
    EXPECT_EQ(view->layouts, before); // deferred
    loop().runPending();
    EXPECT_EQ(view->layouts, before + 1);
    EXPECT_EQ(view->sizeAtLastLayout, (Size { 300, 100 }));

    view->setCenter({ 500, 500 }); // moving alone lays nothing out
    loop().runPending();
    EXPECT_EQ(view->layouts, before + 1);
    view->setBounds({ 0, 40, 300, 100 }); // a new scroll offset does
    // layoutIfNeeded runs the pending layout at once, without waiting for the run loop.
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, before + 2);
}

TEST_F(ViewTest, FlexibleSubviewsFollowTheirSuperview)
{
    auto parent = View::make({ 0, 0, 320, 568 });
    auto fill = View::make({ 0, 0, 320, 568 });
    fill->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    auto bar = View::make({ 0, 528, 320, 40 });
    bar->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    auto fixed = View::make({ 10, 10, 50, 50 });
    parent->addSubview(fill);
    parent->addSubview(bar);
    parent->addSubview(fixed);
    // With the parent turned to 568 x 320, the fill view takes the whole new size. The bar keeps
    // its zero bottom margin, so its y is 320-40 = 280. The view with no mask keeps its frame.
    parent->setFrame({ 0, 0, 568, 320 });
    EXPECT_EQ(fill->frame(), Rect(0, 0, 568, 320));
    EXPECT_EQ(bar->frame(), Rect(0, 280, 568, 40));
    EXPECT_EQ(fixed->frame(), Rect(10, 10, 50, 50));
}

TEST_F(ViewTest, PointsConvertThroughOffsetsAndTransforms)
{
    auto root = View::make({ 0, 0, 320, 568 });
    auto child = View::make({ 100, 100, 100, 100 });
    auto grandchild = View::make({ 10, 10, 20, 20 });
    root->addSubview(child);
    child->addSubview(grandchild);
    // The grandchild's origin is the child's (100,100) plus its own (10,10).
    EXPECT_EQ(grandchild->convertToWindow({ 0, 0 }), (Point { 110, 110 }));
    child->setBounds({ 0, 50, 100, 100 }); // scrolled down by 50
    // A bounds origin of y 50 shifts the child's content up by 50: 110-50 = 60.
    EXPECT_EQ(grandchild->convertToWindow({ 0, 0 }), (Point { 110, 60 }));
    child->setTransform(AffineTransform::makeScale(2, 2));
    // Under a 2x scale, only the round trip is checked: converting to the window and back must
    // undo itself.
    Point p = grandchild->convertFromWindow(grandchild->convertToWindow({ 3, 4 }));
    EXPECT_NEAR(p.x, 3, 1e-9);
    EXPECT_NEAR(p.y, 4, 1e-9);
    // For a root view with no superview, converting into the child must match converting window
    // points into it.
    EXPECT_EQ(root->convertPointTo({ 110, 60 }, child.get()), child->convertFromWindow({ 110, 60 }));
}

TEST_F(ViewTest, SubviewsBuiltInAConstructorBelongToTheirParent)
{
    // Composite views add their parts while being made.
    auto label = Label::make({ 0, 0, 100, 20 });
    EXPECT_EQ(label->superview(), nullptr);
    struct Composite : View {
        std::shared_ptr<View> part = View::make();
        // addSubview runs inside the constructor, before make_shared has finished, and the part
        // must still record the composite as its superview.
        Composite() { addSubview(part); }
    };
    auto composite = std::make_shared<Composite>();
    EXPECT_EQ(composite->part->superview(), composite);
    EXPECT_TRUE(composite->part->isDescendantOf(*composite));
}

TEST_F(ViewTest, ViewsHearWhenTheyEnterOrLeaveAWindow)
{
    struct Listener : View {
        std::vector<bool> moves;
        // Records true on entering a window and false on leaving one.
        void didMoveToWindow() override { moves.push_back(window() != nullptr); }
    };
    auto window = makeWindow();
    auto a = View::make(), b = View::make();
    window->addSubview(a);
    window->addSubview(b);
    auto listener = std::make_shared<Listener>();
    auto parent = View::make();
    parent->addSubview(listener);
    a->addSubview(parent);
    EXPECT_EQ(listener->moves, (std::vector<bool> { true })) << "the whole subtree hears";
    // Moving between two views of the same window sends no second note.
    b->addSubview(parent);
    EXPECT_EQ(listener->moves, (std::vector<bool> { true })) << "moving inside the window is no news";
    parent->removeFromSuperview();
    EXPECT_EQ(listener->moves, (std::vector<bool> { true, false }));
}

TEST_F(ViewTest, AViewBuiltBeforeItWasSharedIsLaidOutOnceAdded)
{
    struct Built : CountingView {
        Built()
            : CountingView(Rect { 0, 0, 50, 50 })
        {
            // A setFrame during construction, before any shared pointer owns the view, must still
            // leave a layout pending that runs once the view is added and the loop runs.
            setFrame({ 0, 0, 60, 60 });
        }
    };
    auto built = std::make_shared<Built>();
    auto parent = View::make();
    parent->addSubview(built);
    loop().runPending();
    EXPECT_EQ(built->layouts, 1);
}

#ifndef NDEBUG
// In a debug build a view or a page touched from another thread stops the program at once,
// naming the call, instead of racing the main thread.
TEST_F(ViewTest, ViewsAndPagesTouchedOffTheMainThreadStopTheDebugBuild)
{
    // The threadsafe style reruns the test binary for each death check, which these checks need
    // because they start threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = View::make({ 0, 0, 10, 10 });
    // Runs the call on a new thread and joins it, so the check fires off the main thread.
    auto offMain = [](const std::function<void()>& call) {
        std::thread thread(call);
        thread.join();
    };
    EXPECT_DEATH(offMain([&] { view->setHidden(true); }), "View::setHidden.* was called off the main thread");
    EXPECT_DEATH(offMain([&] { view->addSubview(View::make()); }), "called off the main thread");
    EXPECT_DEATH(offMain([] { ViewController::make()->view(); }),
        "ViewController::view.* was called off the main thread");
    // A control's actions run where the pages are: a reply that fires one from its own thread stops.
    auto button = Button::make();
    EXPECT_DEATH(offMain([&] { button->addAction(ControlEvent::TouchUpInside, [](Control&) {}); }),
        "Control::addAction.* was called off the main thread");
    EXPECT_DEATH(offMain([&] { button->sendActions(ControlEvent::TouchUpInside); }),
        "Control::sendActions.* was called off the main thread");
    // The rest of the main thread's objects that are not views.
    const std::pair<const char*, std::function<void()>> others[] = {
        { "Application::shared", [] { Application::shared(); } },
        { "Animator::shared", [] { Animator::shared(); } },
        { "TouchDispatcher::shared", [] { TouchDispatcher::shared(); } },
        { "Clipboard::shared", [] { Clipboard::shared(); } },
        { "Toast::shared", [] { Toast::shared(); } },
        { "NavigationBar::appearance", [] { NavigationBar::appearance(); } },
        { "TextLayout::TextLayout", [] { TextLayout("字", Font::system(12)); } },
    };
    // Each message must start with the call's name, and the name is streamed as the failure note.
    for (const auto& [call, touch] : others)
        EXPECT_DEATH(offMain(touch), std::string(call) + ".* was called off the main thread") << call;
    // The dying child processes left this view untouched, and it still works from the main thread.
    view->setHidden(true);
    EXPECT_TRUE(view->isHidden());
}
#endif

// What a case set for every navigation bar and every video view is gone for the next case.
TEST_F(ViewTest, TheLooksSharedByEveryViewGoBackToTheirStartAtAReset)
{
    NavigationBar::appearance().titleColor = Color::redColor();
    NavigationBar::appearance().tintColor = Color::redColor();
    VideoView::setPlaneHandling(VideoView::PlaneHandling::Refuse);

    // The same reset that SetUp and TearDown make must restore the appearance colours and the
    // video plane handling.
    kit::testing::resetProcessState();
    auto bar = NavigationBar::make();
    EXPECT_EQ(bar->titleColor(), Color::blackColor());
    EXPECT_FALSE(NavigationBar::appearance().tintColor);
    EXPECT_EQ(VideoView::planeHandling(), VideoView::PlaneHandling::Convert);
    EXPECT_TRUE(VideoView::make({ 0, 0, 10, 10 })->takesPlanes());
}
