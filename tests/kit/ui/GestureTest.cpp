/*
 * Tests gesture recognizers on a 320 × 300 area in a fresh window. They cover taps waiting on
 * double taps, pan translation and velocity, drags shared between nested views, and gestures that
 * compete with buttons and sliders. Each test attaches recognizers whose onAction callbacks append
 * to events or capture values. Touches come in through window->sendTouch or the fixture's tap and
 * drag helpers. The test loop's clock is advanced between touches so that timed decisions, such as
 * giving up on a double tap, fire when the test expects them.
 */
#include "UiTest.h"

#include "kit/ui/Button.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/Slider.h"
#include "kit/ui/TapGestureRecognizer.h"

using namespace kit;

namespace {

// Scrolls horizontally: keeps sideways drags from its ancestors' pans.
class SidewaysScroller : public View {
public:
    using View::View;
    // Claims the pan only when the horizontal component is strictly larger: a translation of (100,
    // 0) is claimed, (0, 100) is not, and equal components are not.
    bool claimsPan(Point translation) const override { return std::abs(translation.x) > std::abs(translation.y); }
};

} // namespace

class GestureTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        // The area sits at the window's origin as a direct subview, so the window points given to
        // tap, drag and sendTouch are also the area's own coordinates.
        area = View::make({ 0, 0, 320, 300 });
        window->addSubview(area);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<View> area;
    // Callback names in the order they fired; the tests compare the whole vector, so both order
    // and count matter.
    std::vector<std::string> events;
};

TEST_F(GestureTest, ASingleTapWaitsForTheDoubleTapToFail)
{
    auto single = TapGestureRecognizer::make(1);
    auto twice = TapGestureRecognizer::make(2);
    // Holds the single tap back until the double-tap recognizer fails, so one tap is never
    // reported as both.
    single->requireToFail(twice);
    single->onAction = [&](GestureRecognizer&) { events.push_back("single"); };
    twice->onAction = [&](GestureRecognizer&) { events.push_back("double"); };
    area->addGestureRecognizer(single);
    area->addGestureRecognizer(twice);

    tap(*window, { 100, 100 });
    EXPECT_TRUE(events.empty()) << "a lone tap is held back while a second may follow";
    // Waiting out the double-tap interval makes the double tap fail, which releases the held
    // single tap.
    loop().advance(TapGestureRecognizer::kMaximumIntervalBetweenTaps);
    EXPECT_EQ(events, (std::vector<std::string> { "single" }));

    events.clear();
    tap(*window, { 100, 100 });
    loop().advance(0.1);
    // Arriving 0.1 s later and 2 × 1 points away, this counts as the double tap's second tap, so
    // the single is never reported.
    tap(*window, { 102, 101 });
    loop().advance(1);
    EXPECT_EQ(events, (std::vector<std::string> { "double" })) << "reported once, as a double tap";

    events.clear();
    tap(*window, { 100, 100 });
    // The expectation relies on 0.5 s being longer than the double-tap interval, so each tap
    // resolves as a single by itself.
    loop().advance(0.5);
    tap(*window, { 100, 100 });
    loop().advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string> { "single", "single" })) << "taps too far apart are two singles";
}

TEST_F(GestureTest, ATapThatMovesTooFarIsNoTap)
{
    auto single = TapGestureRecognizer::make();
    single->onAction = [&](GestureRecognizer&) { events.push_back("tap"); };
    area->addGestureRecognizer(single);
    // The drag ends twice the allowed movement below where it started, so the tap recognizer must
    // fail instead of reporting.
    drag(*window, { 100, 100 }, { 100, 100 + 2 * TapGestureRecognizer::kAllowableMovement }, 3);
    loop().advance(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(GestureTest, PanReportsTheMovementSinceTouchDownAtBegan)
{
    auto pan = PanGestureRecognizer::make();
    std::vector<std::pair<GestureRecognizer::State, Point>> seen;
    Point endVelocity;
    pan->onAction = [&](GestureRecognizer& recognizer) {
        auto& p = static_cast<PanGestureRecognizer&>(recognizer);
        seen.emplace_back(p.state(), p.translationInView(area.get()));
        if (p.state() == GestureRecognizer::State::Ended)
            endVelocity = p.velocityInView(area.get());
    };
    area->addGestureRecognizer(pan);

    window->sendTouch(TouchPhase::Began, { 100, 100 });
    loop().advance(1.0 / 60);
    // A 4-point move stays under the pan's starting threshold, so no callback fires yet.
    window->sendTouch(TouchPhase::Moved, { 104, 100 });
    EXPECT_TRUE(seen.empty()) << "4 points is not yet a pan";
    loop().advance(1.0 / 60);
    window->sendTouch(TouchPhase::Moved, { 112, 103 });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, GestureRecognizer::State::Began);
    // The translation is measured from touch-down at (100, 100), not from where the threshold was
    // crossed, so the first report is already (12, 3).
    EXPECT_EQ(seen[0].second, (Point { 12, 3 }));
    loop().advance(1.0 / 60);
    window->sendTouch(TouchPhase::Moved, { 122, 103 });
    // The Moved and Ended touches arrive in the same frame: Changed reports (22, 3), then Ended
    // follows with a positive x velocity.
    window->sendTouch(TouchPhase::Ended, { 122, 103 });
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1], std::make_pair(GestureRecognizer::State::Changed, Point { 22, 3 }));
    EXPECT_EQ(seen[2].first, GestureRecognizer::State::Ended);
    EXPECT_GT(endVelocity.x, 0);
}

TEST_F(GestureTest, TranslationAndVelocityAreMeasuredInTheGivenView)
{
    auto pan = PanGestureRecognizer::make();
    Point translation, velocity;
    pan->onAction = [&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        translation = p.translationInView(area.get());
        // A null view means the velocity is measured in window coordinates, while the translation
        // above is measured in the scaled area.
        velocity = p.velocityInView(nullptr);
    };
    area->addGestureRecognizer(pan);
    area->setTransform(AffineTransform::makeScale(2, 2));
    drag(*window, { 160, 150 }, { 200, 150 }, 4);
    EXPECT_NEAR(translation.x, 20, 1e-9) << "the view is drawn twice as large";
    // Under the 2× scale, the 40-window-point drag is 20 area points. The expected velocity treats
    // those 40 points as covering 4/60 s, which gives 600 points per second.
    EXPECT_NEAR(velocity.x, 40 / (4 / 60.0), 1e-3);

    // The extra argument holds the finger still before lifting, and the test expects the velocity
    // at the end to fall to zero.
    drag(*window, { 160, 150 }, { 200, 150 }, 4, 0.5);
    EXPECT_EQ(velocity, (Point {})) << "holding still before lifting ends with no speed";
}

// Moves come as often as the pointer reports them: a slow hand, or a remote desktop, sends them
// far apart. The speed is the recent moves' however far apart they come, so its sign follows the
// finger at every step and at the lift that ends them.
TEST_F(GestureTest, PanVelocityFollowsTheDirectionOfMovesHoweverFarApart)
{
    auto pan = PanGestureRecognizer::make();
    std::vector<Point> velocities;
    pan->onAction = [&](GestureRecognizer& r) {
        if (r.state() == GestureRecognizer::State::Changed || r.state() == GestureRecognizer::State::Ended)
            velocities.push_back(static_cast<PanGestureRecognizer&>(r).velocityInView(area.get()));
    };
    area->addGestureRecognizer(pan);
    constexpr double kStep = 20;
    // The intervals run from about one frame to nearly half a second, so velocity is tested on
    // both frequent and sparse move streams.
    for (double interval : { 0.016, 0.06, 0.12, 0.2, 0.4 }) {
        for (double direction : { 1.0, -1.0 }) {
            SCOPED_TRACE(::testing::Message() << interval << " s apart, " << (direction > 0 ? "right" : "left"));
            velocities.clear();
            Point at { 160, 150 };
            window->sendTouch(TouchPhase::Began, at);
            for (int move = 0; move < 5; ++move) {
                loop().advance(interval);
                at.x += direction * kStep;
                window->sendTouch(TouchPhase::Moved, at);
            }
            window->sendTouch(TouchPhase::Ended, at);
            // The callback skips Began, so the five entries are the Changed states from moves two
            // to five, plus Ended.
            ASSERT_EQ(velocities.size(), 5u) << "began at the first move, then four changes and the end";
            for (const Point& velocity : velocities) {
                // Every report is one step over one interval: 20 / 0.016 = 1250 points per second,
                // and 20 / 0.4 = 50, signed by direction.
                EXPECT_NEAR(velocity.x, direction * kStep / interval, 1e-3);
                EXPECT_EQ(velocity.y, 0);
            }
        }
    }
}

TEST_F(GestureTest, AScrollingViewKeepsDragsAlongItsAxis)
{
    auto pan = PanGestureRecognizer::make();
    pan->onAction = [&](GestureRecognizer& r) {
        if (r.state() == GestureRecognizer::State::Began)
            events.push_back("pan");
    };
    area->addGestureRecognizer(pan);
    // The scroller covers y from 100 to 200 of the area, so the first two drags start inside it
    // and the third, at y 50, starts above it.
    auto scroller = std::make_shared<SidewaysScroller>(Rect { 0, 100, 320, 100 });
    area->addSubview(scroller);

    drag(*window, { 100, 150 }, { 200, 150 });
    EXPECT_TRUE(events.empty()) << "sideways inside the scroller: the scroller's";
    drag(*window, { 100, 150 }, { 100, 250 });
    EXPECT_EQ(events.size(), 1u) << "across its axis: the drawer's";
    drag(*window, { 100, 50 }, { 200, 50 });
    EXPECT_EQ(events.size(), 2u) << "outside the scroller";
}

TEST_F(GestureTest, ShouldBeginAndDisablingStopAGesture)
{
    auto pan = PanGestureRecognizer::make();
    bool allow = false;
    // The pan asks shouldBegin before beginning; while the callback answers false, the first drag
    // produces no event.
    pan->shouldBegin = [&](GestureRecognizer&) { return allow; };
    pan->onAction = [&](GestureRecognizer& r) {
        events.push_back(r.state() == GestureRecognizer::State::Cancelled ? "cancelled" : "pan");
    };
    area->addGestureRecognizer(pan);
    drag(*window, { 10, 10 }, { 100, 10 });
    EXPECT_TRUE(events.empty());

    allow = true;
    window->sendTouch(TouchPhase::Began, { 10, 10 });
    window->sendTouch(TouchPhase::Moved, { 40, 10 });
    // Disabling the recognizer mid-gesture reports Cancelled at once; the moves and lift after it
    // produce nothing more.
    pan->setEnabled(false);
    window->sendTouch(TouchPhase::Moved, { 60, 10 });
    window->sendTouch(TouchPhase::Ended, { 60, 10 });
    EXPECT_EQ(events, (std::vector<std::string> { "pan", "cancelled" }));
    drag(*window, { 10, 10 }, { 100, 10 });
    EXPECT_EQ(events.size(), 2u) << "a disabled recognizer sees no touches";
}

TEST_F(GestureTest, AButtonWinsOverItsSuperviewsTapButAPanCancelsIt)
{
    auto tapRecognizer = TapGestureRecognizer::make();
    tapRecognizer->onAction = [&](GestureRecognizer&) { events.push_back("tap"); };
    auto pan = PanGestureRecognizer::make();
    pan->onAction = [&](GestureRecognizer& r) {
        if (r.state() == GestureRecognizer::State::Began)
            events.push_back("pan");
    };
    area->addGestureRecognizer(tapRecognizer);
    area->addGestureRecognizer(pan);
    // The button covers 100 to 160 on both axes, so the tap and the drag below both start on it.
    auto button = Button::make(Button::Type::Custom, { 100, 100, 60, 60 });
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { events.push_back("up inside"); });
    button->addAction(ControlEvent::TouchCancel, [&](Control&) { events.push_back("button cancelled"); });
    area->addSubview(button);

    tap(*window, { 120, 120 });
    loop().advance(1);
    EXPECT_EQ(events, (std::vector<std::string> { "up inside" }));

    events.clear();
    drag(*window, { 120, 120 }, { 200, 120 });
    // The button is told of the cancel before the pan reports Began, and it is left unhighlighted.
    EXPECT_EQ(events, (std::vector<std::string> { "button cancelled", "pan" }));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(GestureTest, ASliderKeepsItsDragFromAnAncestorsPan)
{
    auto pan = PanGestureRecognizer::make();
    pan->onAction = [&](GestureRecognizer&) { events.push_back("pan"); };
    area->addGestureRecognizer(pan);
    auto slider = Slider::make({ 20, 100, 280, 30 });
    area->addSubview(slider);
    // The thumb's centre is converted to window coordinates because drag takes window points.
    Point thumb = slider->convertToWindow(slider->thumbRect().center());
    drag(*window, thumb, { thumb.x + 100, thumb.y });
    EXPECT_TRUE(events.empty());
    EXPECT_GT(slider->value(), 0.3);
}
