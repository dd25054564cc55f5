/*
 * Tests a scroll view that is driven by simulated touches, wheel steps and code, all on the test
 * loop's clock. The fixture gives each test a window and one Recorder. addScrollView wires that
 * Recorder to every view it adds. Each test sends events through the window and advances loop() so
 * motion plays out. It then checks the offsets and the order of the delegate calls the Recorder
 * logged. Tests that loop over cases remove each view afterwards, so the next case's touches reach
 * only its own view.
 */
#include "UiTest.h"

#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ScrollViewDelegate.h"

using namespace kit;

namespace {

// Keeps two logs: offsets holds every content offset reported by scrollViewDidScroll, and events
// holds one name per drag, deceleration or animation phase.
class Recorder : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView& view) override { offsets.push_back(view.contentOffset()); }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override
    {
        // The suffix lets a test tell a release that moves on by itself, gliding or springing
        // back, from one that stops where the finger left it.
        events.push_back(willDecelerate ? "didEndDragging+decelerate" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { events.push_back("didEndScrollingAnimation"); }

    std::vector<Point> offsets;
    std::vector<std::string> events;
};

// Seconds that let any glide, bounce or page turn come to rest.
constexpr double kSettle = 3;

} // namespace

class ScrollViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        // One recorder per test, shared by every view added through addScrollView, so a test with
        // several such views sees their calls mixed in one log.
        recorder = std::make_shared<Recorder>();
    }

    // Returns the view already in the window, so touches and wheel steps sent to the window at
    // points inside its frame reach it.
    std::shared_ptr<ScrollView> addScrollView(const Rect& frame, Size content)
    {
        auto view = ScrollView::make(frame);
        view->setContentSize(content);
        view->setDelegate(recorder);
        window->addSubview(view);
        return view;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Recorder> recorder;
};

// Each case moves the finger 150 points past an edge; the end case starts at 700, which is content
// 1000 minus frame 300, the largest in-range offset.
TEST_F(ScrollViewTest, ContentPulledPastAnEdgeStretchesAndSpringsBackInRange)
{
    const struct {
        const char* name;
        Point from, to;
        double rest;
    } cases[] = {
        { "pulled down at the top", { 160, 100 }, { 160, 250 }, 0 },
        { "pushed up past the end", { 160, 250 }, { 160, 100 }, 700 },
    };
    for (const auto& c : cases) {
        auto view = addScrollView({ 0, 0, 320, 300 }, { 320, 1000 });
        if (c.rest > 0)
            view->setContentOffset({ 0, c.rest });
        // Cleared so the expectation below sees only this case's drag, not the previous case's
        // calls or any caused by setting the start offset.
        recorder->events.clear();
        window->sendTouch(TouchPhase::Began, c.from);
        // Ten moves 1/60 s apart, each carrying the finger 15 points, reach the full 150 points in
        // about a sixth of a second.
        for (int i = 1; i <= 10; ++i) {
            loop().advance(1.0 / 60);
            window->sendTouch(TouchPhase::Moved, c.from + (c.to - c.from) * (i / 10.0));
        }
        // Distance past the edge: above 0 shows the content followed the finger out of range,
        // below 150 shows it moved less than the finger did.
        double stretched = std::abs(view->contentOffset().y - c.rest);
        EXPECT_GT(stretched, 0) << c.name;
        EXPECT_LT(stretched, 150) << c.name << ": past the edge the content lags behind the finger";
        loop().advance(0.2);
        window->sendTouch(TouchPhase::Ended, c.to);
        // Even after a 0.2 s rest, the release counts as decelerating, because content left past
        // an edge goes on moving back by itself.
        EXPECT_TRUE(view->isDecelerating()) << c.name;
        loop().advance(kSettle);
        EXPECT_EQ(view->contentOffset().y, c.rest) << c.name;
        EXPECT_FALSE(view->isDecelerating()) << c.name;
        EXPECT_EQ(recorder->events,
            (std::vector<std::string> { "willBeginDragging", "didEndDragging+decelerate", "didEndDecelerating" }))
            << c.name;
        // Each case's view has the same frame, so without this the next case's touches could land
        // on a stale view.
        view->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, AFlickGlidesOnReportingEachStepAndStopsWithinTheContent)
{
    // Content 3000 tall in a 300 frame allows offsets up to 2700, room for a long glide.
    auto view = addScrollView({ 0, 0, 320, 300 }, { 320, 3000 });
    drag(*window, { 160, 250 }, { 160, 150 }, 6);
    double released = view->contentOffset().y;
    // Counted at release, so the check below counts only steps reported during the glide.
    size_t reportedWhileDragging = recorder->offsets.size();
    loop().advance(kSettle);
    EXPECT_GT(view->contentOffset().y, released + 100) << "a fast release carries the content on";
    EXPECT_LE(view->contentOffset().y, view->maximumContentOffset().y);
    EXPECT_GT(recorder->offsets.size(), reportedWhileDragging + 10) << "the glide reports its steps";
    EXPECT_EQ(recorder->events.back(), "didEndDecelerating");

    // A finger that lands on gliding content stops it where it is.
    drag(*window, { 160, 250 }, { 160, 150 }, 6);
    // Lands 0.1 s into the second glide, while the content is still moving.
    loop().advance(0.1);
    window->sendTouch(TouchPhase::Began, { 160, 150 });
    // The offset at landing is the reference that both the hold and the motionless release must
    // keep.
    double stoppedAt = view->contentOffset().y;
    loop().advance(0.5);
    EXPECT_EQ(view->contentOffset().y, stoppedAt);
    window->sendTouch(TouchPhase::Ended, { 160, 150 });
    loop().advance(kSettle);
    EXPECT_EQ(view->contentOffset().y, stoppedAt);
}

TEST_F(ScrollViewTest, PagingSettlesOnAWholePageOnePageAtMostPerSwipe)
{
    const struct {
        const char* name;
        double startPage;
        double fromX, toX;
        double hold;
        double page;
    } cases[] = {
        { "a slow short drag stays", 0, 250, 150, 0.3, 0 },
        { "a slow drag past half way turns", 0, 300, 100, 0.3, 1 },
        { "a fast short flick turns", 1, 200, 140, 0, 2 },
        { "a fast flick back turns back", 2, 100, 160, 0, 1 },
        { "a long fast drag turns one page only", 1, 310, 10, 0, 2 },
        { "the last page does not turn further", 3, 250, 100, 0, 3 },
        { "the first page does not turn back", 0, 100, 250, 0, 0 },
    };
    for (const auto& c : cases) {
        // Four 320-wide pages give offsets 0 to 960; the drags at y 170 fall inside the frame's
        // 100 to 250 band.
        auto view = addScrollView({ 0, 100, 320, 150 }, { 4 * 320, 150 });
        view->setPagingEnabled(true);
        view->setContentOffset({ c.startPage * 320, 0 });
        // The slow cases rest 0.3 s before lifting and need to pass half a page (160), so a
        // 200-point drag turns and a 100-point drag stays. The fast cases turn on speed, even at
        // 60 points, but never more than one page.
        drag(*window, { c.fromX, 170 }, { c.toX, 170 }, 6, c.hold);
        loop().advance(kSettle);
        EXPECT_EQ(view->contentOffset(), (Point { c.page * 320, 0 })) << c.name;
        view->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, CodeMayPlaceTheContentAnywhereAndAnimateItThere)
{
    auto view = addScrollView({ 0, 0, 320, 40 }, { 480, 40 });
    // With content 480 in a 320 frame, the largest in-range offset is 160; 660 lies far beyond it,
    // and stays there.
    view->setContentOffset({ 660, 0 });
    loop().advance(1);
    EXPECT_EQ(view->contentOffset(), (Point { 660, 0 })) << "an offset set by code is not pulled back";

    std::vector<bool> completions;
    // Cleared so the count below holds only the animation's own steps.
    recorder->offsets.clear();
    view->animateContentOffset({ 0, 0 }, 0.3, [&](bool finished) { completions.push_back(finished); });
    EXPECT_EQ(view->contentOffset(), (Point { 660, 0 })) << "the animation moves on the clock";
    loop().advance(0.15);
    EXPECT_GT(view->contentOffset().x, 0);
    EXPECT_LT(view->contentOffset().x, 660);
    // 0.15 + 0.2 s passes the 0.3 s duration, so the animation has ended exactly on its target.
    loop().advance(0.2);
    EXPECT_EQ(view->contentOffset(), (Point { 0, 0 }));
    EXPECT_EQ(completions, (std::vector<bool> { true }));
    EXPECT_GT(recorder->offsets.size(), 10u) << "every step is reported";
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "didEndScrollingAnimation" }));

    // Another offset takes over: the first animation ends unfinished, once.
    view->animateContentOffset({ 100, 0 }, 0.3, [&](bool finished) { completions.push_back(finished); });
    loop().advance(0.1);
    // Replaces the animation 0.1 s in; a single false after another full second shows that
    // completion is called once and nothing animates on.
    view->setContentOffset({ 40, 0 });
    loop().advance(1);
    EXPECT_EQ(completions, (std::vector<bool> { true, false }));
    EXPECT_EQ(view->contentOffset(), (Point { 40, 0 }));
}

TEST_F(ScrollViewTest, ADragAlongItsAxisStaysWithTheScrollViewAndOthersGoToTheAncestorsPan)
{
    auto drawer = View::make({ 0, 0, 320, 568 });
    window->addSubview(drawer);
    auto drawerPan = PanGestureRecognizer::make();
    int drawerPans = 0;
    drawerPan->onAction = [&](GestureRecognizer& r) { drawerPans += r.state() == GestureRecognizer::State::Began; };
    drawer->addGestureRecognizer(drawerPan);
    auto list = ScrollView::make({ 0, 0, 320, 568 });
    list->setContentSize({ 320, 2000 });
    drawer->addSubview(list);
    auto carousel = ScrollView::make({ 0, 0, 320, 150 });
    carousel->setContentSize({ 960, 150 });
    list->addSubview(carousel);

    // The carousel occupies window y 0 to 150 and scrolls only sideways, so this 80-point upward
    // drag moves the list to 80.
    drag(*window, { 160, 120 }, { 160, 40 }, 10, 0.2);
    EXPECT_EQ(list->contentOffset().y, 80) << "a vertical drag that starts on the carousel moves the list";
    // With the list at 80, the carousel shows at window y -80 to 70, so y 30 lands on it; a
    // 100-point leftward drag moves it to 100.
    drag(*window, { 250, 30 }, { 150, 30 }, 10, 0.2);
    EXPECT_EQ(carousel->contentOffset().x, 100) << "a sideways drag moves the carousel";
    EXPECT_EQ(list->contentOffset().y, 80);
    drag(*window, { 160, 400 }, { 160, 300 }, 10, 0.2);
    // A further 100 points on the list below the carousel: 80 + 100 = 180.
    EXPECT_EQ(list->contentOffset().y, 180);
    EXPECT_EQ(drawerPans, 0);
    // The list's content is exactly as wide as the list, so it cannot scroll sideways.
    drag(*window, { 160, 400 }, { 260, 400 }, 10, 0.2);
    EXPECT_EQ(drawerPans, 1) << "the list does not scroll sideways, so the drawer takes a sideways drag";
}

TEST_F(ScrollViewTest, IndicatorsShowOnlyWhileTheUserScrollsAndOnlyWhenWanted)
{
    auto view = addScrollView({ 0, 0, 320, 300 }, { 320, 1000 });
    // Counts every subview of the scroll view, so this relies on the bars being its only subviews.
    auto indicatorCount = [&] { return view->subviews().size(); };
    window->sendTouch(TouchPhase::Began, { 160, 250 });
    loop().advance(0.05);
    window->sendTouch(TouchPhase::Moved, { 160, 200 });
    EXPECT_EQ(indicatorCount(), 1u) << "the vertical bar only: the content is as wide as the view";
    loop().advance(0.3);
    window->sendTouch(TouchPhase::Ended, { 160, 200 });
    loop().advance(kSettle);
    EXPECT_EQ(indicatorCount(), 0u);

    view->setShowsVerticalScrollIndicator(false);
    window->sendTouch(TouchPhase::Began, { 160, 250 });
    loop().advance(0.05);
    window->sendTouch(TouchPhase::Moved, { 160, 200 });
    // A horizontal bar would not show either: the content is no wider than the view.
    EXPECT_EQ(indicatorCount(), 0u);
    window->sendTouch(TouchPhase::Ended, { 160, 200 });
}

// A run of wheel steps is one drag: the delegate hears it begin, every offset, and its end once
// the wheel rests; the content comes back in range as after a finger.
TEST_F(ScrollViewTest, TheWheelScrollsAsADragThatEndsWhenTheWheelRests)
{
    auto view = addScrollView({ 0, 0, 320, 300 }, { 320, 1000 });
    // Three 40-point steps, each half a pause apart, so the wheel never rests between them: 40,
    // 80, 120.
    for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(window->sendScrollWheel({ 160, 150 }, { 0, 40 }));
        loop().advance(ScrollView::kWheelPause / 2);
    }
    EXPECT_EQ(view->contentOffset().y, 120);
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(recorder->offsets, (std::vector<Point> { { 0, 40 }, { 0, 80 }, { 0, 120 } }));
    // A full pause after the last step ends the drag; at 120 the content is in range, so nothing
    // decelerates.
    loop().advance(ScrollView::kWheelPause);
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(recorder->events, (std::vector<std::string> { "willBeginDragging", "didEndDragging" }));

    recorder->events.clear();
    // Undamped, 120 - 400 would give -280; a value between -280 and 0 shows the pull past the top
    // was damped.
    window->sendScrollWheel({ 160, 150 }, { 0, -400 });
    EXPECT_LT(view->contentOffset().y, 0) << "pulled past the top as a finger would";
    EXPECT_GT(view->contentOffset().y, -280);
    // The pause ends the drag first, then the spring back to 0 plays out.
    loop().advance(ScrollView::kWheelPause);
    loop().advance(kSettle);
    EXPECT_EQ(view->contentOffset().y, 0);
    EXPECT_EQ(recorder->events,
        (std::vector<std::string> { "willBeginDragging", "didEndDragging+decelerate", "didEndDecelerating" }));
}

// The innermost scroll view under the pointer that can move the wheel's way takes it; one
// that cannot passes it out; nothing scrolls where no scroll view can.
TEST_F(ScrollViewTest, TheWheelGoesToTheScrollViewThatCanMoveItsWay)
{
    auto list = addScrollView({ 0, 0, 320, 568 }, { 320, 2000 });
    auto carousel = ScrollView::make({ 0, 0, 320, 150 });
    carousel->setContentSize({ 960, 150 });
    list->addSubview(carousel);
    // The fixed view's content equals its frame, so it can move neither way, and it is a sibling
    // of the list, not inside it.
    auto fixed = addScrollView({ 0, 500, 320, 68 }, { 320, 68 });

    // The carousel's content is no taller than its frame, so the upright step passes through it to
    // the list.
    EXPECT_TRUE(window->sendScrollWheel({ 160, 50 }, { 0, 30 }));
    EXPECT_EQ(list->contentOffset().y, 30) << "upright: past the carousel to the list";
    // With the list at 30, the carousel shows at window y -30 to 120, so y 50 is still on it.
    EXPECT_TRUE(window->sendScrollWheel({ 160, 50 }, { 50, 0 }));
    EXPECT_EQ(carousel->contentOffset().x, 50);
    // The fixed view lies on top of the list there; its only ancestor is the window, so the step
    // is not handed to the list.
    EXPECT_FALSE(window->sendScrollWheel({ 160, 530 }, { 0, 30 }));
    EXPECT_EQ(fixed->contentOffset().y, 0);
    list->setScrollEnabled(false);
    // At y 300 only the list is under the pointer, and with its scrolling off no view takes the
    // step.
    EXPECT_FALSE(window->sendScrollWheel({ 160, 300 }, { 0, 30 }));
}
