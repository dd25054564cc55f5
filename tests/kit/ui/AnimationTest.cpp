/*
 * Exercises View::animate: inside an animation block the model values change at once, while the
 * presentation values that stand for the screen move toward them only as loop().advance moves
 * time. Completions get true when an animation runs to its end and false when it is cut short, a
 * delay keeps the old value on screen, and switched-off or zero-length animations apply and
 * complete at once. Each case makes its own views, and time moves only through loop().advance.
 */
#include "UiTest.h"

#include "kit/ui/Animator.h"
#include "kit/ui/Label.h"

using namespace kit;

using AnimationTest = UiTest;

TEST_F(AnimationTest, ValuesChangeAtOnceAndTheScreenCatchesUpOnTheClock)
{
    auto view = View::make({ 0, 0, 100, 100 });
    std::vector<bool> completions;
    View::animate(
        0.3,
        [&] {
            view->setFrame({ 200, 0, 100, 100 });
            view->setAlpha(0);
        },
        [&](bool finished) { completions.push_back(finished); });
    EXPECT_EQ(view->frame(), Rect(200, 0, 100, 100)) << "code reads the new value at once";
    EXPECT_EQ(view->presentation().frame(), Rect(0, 0, 100, 100));
    // Half of the 0.3 second duration has passed. The test expects exact midpoints: x goes from 0
    // to 200, so it reads 100, and alpha goes from 1 to 0, so it reads 0.5.
    loop().advance(0.15);
    EXPECT_NEAR(view->presentation().frame().x(), 100, 1e-9) << "half way at half time";
    EXPECT_NEAR(view->presentation().alpha, 0.5, 1e-9);
    EXPECT_TRUE(completions.empty());
    // This brings the total to 0.3 seconds, the full duration, so the completion runs once with
    // true and the Animator holds nothing running.
    loop().advance(0.15);
    EXPECT_EQ(view->presentation().frame(), Rect(200, 0, 100, 100));
    EXPECT_EQ(completions, (std::vector<bool> { true }));
    EXPECT_FALSE(Animator::shared().isAnimating());
}

TEST_F(AnimationTest, EveryAnimatablePropertyMoves)
{
    auto label = Label::make({ 0, 0, 100, 20 });
    View::animate(1,
        [&] {
            label->setCenter({ 150, 10 });
            label->setBounds({ 0, 40, 200, 20 });
            label->setTransform(AffineTransform::makeScale(3, 3));
            label->setBackgroundColor(Color::whiteColor());
            label->setTextColor(Color::whiteColor());
        },
        {}, { 0, AnimationCurve::Linear });
    // With a linear curve and no delay, 0.5 of 1 second puts every property halfway. The center x
    // goes from 50 to 150, giving 100. The bounds origin y goes from 0 to 40, giving 20, and the
    // width from 100 to 200, giving 150. The scale goes from 1 to 3, giving 2.
    loop().advance(0.5);
    auto p = label->presentation();
    EXPECT_EQ(p.center, (Point { 100, 10 }));
    EXPECT_EQ(p.bounds, Rect(0, 20, 150, 20));
    EXPECT_EQ(p.transform, AffineTransform::makeScale(2, 2));
    EXPECT_EQ(p.backgroundColor, Color(0.5, 0.5, 0.5, 0.5));
    // The text color is read through Animator::presented, keyed by property, with the label's
    // model value passed along. It is expected at gray level 0.5.
    EXPECT_EQ(Animator::shared().presented(*label, AnimatedProperty::TextColor, label->textColor()),
        Color::grayLevel(0.5));
}

TEST_F(AnimationTest, ADelayHoldsTheOldValueOnScreen)
{
    auto view = View::make({ 0, 0, 10, 10 });
    bool done = false;
    View::animate(
        0.2, [&] { view->setAlpha(0); }, [&](bool) { done = true; }, { 0.5 });
    // The delay is 0.5 and the duration 0.2. At 0.4 the delay still holds alpha at 1, at 0.6 the
    // fade is 0.1 into its run, and the completion comes at 0.7.
    loop().advance(0.4);
    EXPECT_EQ(view->presentation().alpha, 1);
    loop().advance(0.2);
    EXPECT_LT(view->presentation().alpha, 1);
    EXPECT_FALSE(done);
    loop().advance(0.1);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, TheCompletionAlwaysRuns)
{
    auto view = View::make({ 0, 0, 10, 10 });
    std::vector<std::string> runs;
    View::animate(
        0.3, [&] { view->setAlpha(0); }, [&](bool finished) { runs.push_back(finished ? "first done" : "first cut"); });
    loop().advance(0.1);
    View::animate(
        0.3, [&] { view->setAlpha(1); },
        [&](bool finished) { runs.push_back(finished ? "second done" : "second cut"); });
    // Advancing by zero turns the loop without moving time, so the first block's completion is
    // delivered as cut.
    loop().advance(0);
    EXPECT_EQ(runs, (std::vector<std::string> { "first cut" })) << "replaced by a newer animation of the same value";
    EXPECT_LT(view->presentation().alpha, 1) << "the new one starts where the screen was";
    loop().advance(0.3);
    EXPECT_EQ(runs, (std::vector<std::string> { "first cut", "second done" }));

    runs.clear();
    View::animate(
        0.3, [] {}, [&](bool finished) { runs.push_back(finished ? "empty done" : "empty cut"); });
    // The completion of an empty block still waits for the full 0.3 seconds.
    EXPECT_TRUE(runs.empty()) << "a block that moved nothing still keeps its time";
    loop().advance(0.3);
    EXPECT_EQ(runs, (std::vector<std::string> { "empty done" }));

    runs.clear();
    {
        auto doomed = View::make();
        View::animate(
            0.3, [&] { doomed->setAlpha(0.5); },
            [&](bool finished) { runs.push_back(finished ? "gone done" : "gone cut"); });
    }
    // The view is destroyed inside the scope while its animation runs, so the completion reports
    // false.
    loop().advance(0);
    EXPECT_EQ(runs, (std::vector<std::string> { "gone cut" })) << "its view went away";
}

TEST_F(AnimationTest, SwitchedOffAnimationsChangeAndCompleteAtOnce)
{
    auto view = View::make({ 0, 0, 10, 10 });
    bool done = false;
    // With animations off, the block applies its values to the screen at once and the completion
    // runs with true before animations are switched back on.
    View::setAnimationsEnabled(false);
    View::animate(
        0.3,
        [&] {
            view->setCenter({ 100, 100 });
        },
        [&](bool finished) { done = finished; });
    View::setAnimationsEnabled(true);
    EXPECT_TRUE(done);
    EXPECT_EQ(view->presentation().center, (Point { 100, 100 }));

    View::animate(0.3, [&] { view->setCenter({ 0, 0 }); });
    // A set made without animation replaces the 0.3 second move to (0,0) on screen, and it does
    // not leave animations switched off afterwards.
    View::performWithoutAnimation([&] { view->setCenter({ 50, 50 }); });
    EXPECT_EQ(view->presentation().center, (Point { 50, 50 })) << "a plain set drops the running animation";
    EXPECT_TRUE(View::areAnimationsEnabled());
}

TEST_F(AnimationTest, AZeroDurationBlockCompletesAtOnce)
{
    auto view = View::make();
    bool done = false;
    // A zero duration applies the value and calls the completion with true within the call itself.
    View::animate(
        0, [&] { view->setAlpha(0.2); }, [&](bool finished) { done = finished; });
    EXPECT_TRUE(done);
    EXPECT_EQ(view->presentation().alpha, 0.2);
}
