/*
 * Tests a ring progress view placed in a window. Progress is clamped to 0..1 and each real change
 * is reported once through onProgressChange. Touches and setFilled drive the fill state, which is
 * reported through onFillChange together with whether the change was animated.
 */
#include "tests/kit/ui/UiTest.h"

#include "kit/services/CircularProgressView.h"

#include <cmath>

using namespace kit;

class CircularProgressViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = makeWindow();
        ring = CircularProgressView::make({ 100, 100, 50, 50 });
        ring->onProgressChange = [this](CircularProgressView&, double progress) { reported.push_back(progress); };
        ring->onFillChange = [this](CircularProgressView&, bool filled, bool animated) {
            fills.push_back({ filled, animated });
        };
        window->addSubview(ring);
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<CircularProgressView> ring;
    std::vector<double> reported;
    std::vector<std::pair<bool, bool>> fills;
};

TEST_F(CircularProgressViewTest, ProgressIsClampedAndEachChangeReportedOnce)
{
    const struct {
        double set;
        double expected;
    } cases[] = { { 0.35, 0.35 }, { 1.7, 1 }, { 2, 1 }, { -0.2, 0 }, { NAN, 0 }, { 0.05, 0.05 } };
    std::vector<double> expectedReports;
    double last = 0;
    for (const auto& c : cases) {
        ring->setProgress(c.set);
        EXPECT_EQ(ring->progress(), c.expected) << "set " << c.set;
        // A report is expected only when the clamped value differs from the previous one, starting
        // from the initial 0.
        if (c.expected != last)
            expectedReports.push_back(c.expected);
        last = c.expected;
    }
    EXPECT_EQ(reported, expectedReports) << "a value that clamps to the current one reports nothing";
}

TEST_F(CircularProgressViewTest, ATouchFillsTheRingUntilItLiftsWhenAsked)
{
    tap(*window, { 125, 125 });
    EXPECT_TRUE(fills.empty()) << "fill on touch is off by default";

    ring->setFillOnTouch(true);
    // With fill on touch enabled, the ring fills on touch-down and empties on lift.
    window->sendTouch(TouchPhase::Began, { 125, 125 });
    EXPECT_TRUE(ring->isFilled());
    window->sendTouch(TouchPhase::Ended, { 125, 125 });
    EXPECT_FALSE(ring->isFilled());
    // Touch-driven fill changes are animated; setFilled's are not, and repeating the current state
    // reports nothing.
    EXPECT_EQ(fills, (std::vector<std::pair<bool, bool>> { { true, true }, { false, true } }));

    fills.clear();
    ring->setFilled(true);
    ring->setFilled(true);
    EXPECT_EQ(fills, (std::vector<std::pair<bool, bool>> { { true, false } })) << "only changes are reported";
}
