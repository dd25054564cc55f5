#include "src/playback/SoundAndBrightness.h"

#include "kit/ui/PanGestureRecognizer.h"
#include "tests/support/AppUiTest.h"

namespace {

using SoundAndBrightnessTest = AppUiTest;

// How a pan began is kept app-wide; one cut off mid-way (its page went before the finger lifted)
// must not reach the next case, so it goes back with the other process-wide objects.
TEST_F(SoundAndBrightnessTest, APanCutOffMidWayIsForgottenAtTheProcessReset)
{
    auto picture = kit::View::make({ 0, 0, 320, 200 });
    window->addSubview(picture);
    auto recognizer = kit::PanGestureRecognizer::make();
    recognizer->onAction = [&picture](kit::GestureRecognizer& pan) {
        if (pan.state() == kit::GestureRecognizer::State::Began)
            SoundAndBrightness::panBegan(*picture, static_cast<kit::PanGestureRecognizer&>(pan));
    };
    picture->addGestureRecognizer(recognizer);

    window->sendTouch(kit::TouchPhase::Began, { 250, 50 });
    for (double y : { 61.0, 72.0, 83.0 }) {
        loop().advance(0.02);
        window->sendTouch(kit::TouchPhase::Moved, { 250, y });
    }
    ASSERT_TRUE(SoundAndBrightness::pan().vertical);
    ASSERT_TRUE(SoundAndBrightness::pan().rightSide);

    kit::testing::resetProcessState();
    EXPECT_FALSE(SoundAndBrightness::pan().vertical);
    EXPECT_FALSE(SoundAndBrightness::pan().rightSide);
}

} // namespace
