// The player's controls on the play page: the position display and the bars' auto-hide on the
// 1/3-second tick, the slider, the play button and double tap, pans and the full-screen button.

#include "PlayPageTest.h"

#include "kit/base/Settings.h"
#include "kit/media/MediaPlayer.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Slider.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayerControls.h"
#include "src/playback/progressView.h"

namespace {

constexpr double kTick = 1.0 / 3;

class PlayPageControlsTest : public PlayPageTest {
protected:
    // Playing, with the first prepare's interstitial come and closed, so that touches reach the page.
    void openPlaying(const std::string& id = "1002")
    {
        open(id);
        ASSERT_TRUE(waitForPrepared());
        loop().advance(0.31);
        kit::AdInterstitial::shared(kit::Settings::shared().adKey())->dismiss();
    }

    KSBplayVideoView& player() { return *page->playView(); }
    bool barsHidden() { return player().operationView()->isHidden(); }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            loop().advance(kTick);
    }
    // Whether a tick shows the player's position: over a time label that says otherwise, it does.
    bool displayFollowsThePlayer()
    {
        const auto& label = player().currentTime();
        const std::string shown = label->text();
        label->setText("--:--:--");
        ticks(1);
        const bool follows = label->text() != "--:--:--";
        if (!follows)
            label->setText(shown);
        return follows;
    }
    void singleTap()
    {
        auto recognizer = kit::TapGestureRecognizer::make();
        page->KSBplayVideoViewWithhandleSingleTap(player(), *recognizer);
    }

    // The gesture panel on the player view, if one shows.
    std::shared_ptr<progressView> panel()
    {
        for (const auto& view : player().subviews())
            if (auto found = std::dynamic_pointer_cast<progressView>(view))
                return found;
        return nullptr;
    }

    // A drag in window points, six moves unless told, a move every `interval` seconds; the picture
    // shows between the player's bars (y 60 to 187 in portrait).
    void drag(kit::Point from, kit::Point to, int steps = 6, double interval = 1.0 / 60)
    {
        PlayPageTest::drag(from, to, steps, interval);
    }
};

TEST(PlayPageTimeTextTest, SecondsAreShownAsHoursMinutesAndSeconds)
{
    const std::pair<std::int64_t, const char*> cases[] = { { 0, "00:00:00" }, { 59, "00:00:59" }, { 61, "00:01:01" },
        { 3600, "01:00:00" }, { 3725, "01:02:05" }, { 360000, "100:00:00" } };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(PlayViewController::timeFormatted(seconds), text) << seconds;
}

TEST_F(PlayPageControlsTest, TheBarsHideAfterSixteenTicksAndASingleTapTogglesThem)
{
    openPlaying();
    ticks(15);
    EXPECT_FALSE(barsHidden());
    ticks(1);
    EXPECT_TRUE(barsHidden());
    ticks(5);

    singleTap();
    EXPECT_FALSE(barsHidden());
    ticks(15);
    EXPECT_FALSE(barsHidden());
    ticks(1);
    EXPECT_TRUE(barsHidden());

    singleTap();
    ticks(3);
    singleTap();
    EXPECT_TRUE(barsHidden()) << "a tap while they show hides them at once";
    ticks(20);
    EXPECT_TRUE(barsHidden());
    // Shown by the player view itself, not by a tap: the count is past the hiding tick.
    player().setViewHidden(false);
    ticks(20);
    EXPECT_FALSE(barsHidden()) << "only a tap starts the count again";
    singleTap();
    EXPECT_TRUE(barsHidden());
    singleTap();
    EXPECT_FALSE(barsHidden());
}

TEST_F(PlayPageControlsTest, TheTickShowsThePlayersPosition)
{
    openPlaying();
    // Held a little way in, so that the tick and the checks read one position.
    ASSERT_TRUE(waitFor([this] { return player().myMedia()->currentPosition() >= 1000; }));
    player().myMedia()->pause();
    ticks(1);
    const double value = player().slider()->value();
    EXPECT_GT(value, 0.1);
    EXPECT_LT(value, 0.5);
    EXPECT_EQ(player().currentTime()->text(),
        PlayViewController::timeFormatted(player().myMedia()->currentPosition() / 1000));
}

// The total time changes at the new episode's prepare; the position beside it changes with it,
// not a tick later with the time of the episode before.
TEST_F(PlayPageControlsTest, AtAnEpisodeChangeThePositionShowsWithTheNewDuration)
{
    openPlaying();
    ASSERT_TRUE(waitFor([this] { return player().myMedia()->currentPosition() >= 1000; }));
    // Held there: on a starved main thread the clip could otherwise play to its end, and the page
    // go on to the next episode, before the tick below.
    player().myMedia()->pause();
    ticks(1);
    ASSERT_NE(player().currentTime()->text(), "00:00:00");

    page->KSBplayVideoViewWithnextClick(player(), *player().btnPlay());
    auto media = player().myMedia();
    // The player knows the new duration a moment before the page hears it is prepared.
    ASSERT_TRUE(waitFor([&] {
        return media->duration() > 0
            && player().totalTime()->text() == PlayViewController::timeFormatted(media->duration() / 1000);
    })) << "the next episode is prepared; no tick has run";
    EXPECT_EQ(player().currentTime()->text(), "00:00:00");
    EXPECT_LT(player().slider()->value(), 0.1);
}

TEST_F(PlayPageControlsTest, HoldingTheSliderFreezesTheDisplayAndReleasingItSeeks)
{
    openPlaying();
    auto& slider = *player().slider();
    page->KSBplayVideoViewWithsliderdownChanged(player(), slider);
    slider.setValue(0.5);
    page->KSBplayVideoViewWithsliderClickChanged(player(), slider);
    EXPECT_EQ(player().currentTime()->text(), "00:00:03");
    // The player plays on meanwhile, somewhere the display would show otherwise.
    ASSERT_TRUE(waitFor([this] {
        const auto position = player().myMedia()->currentPosition();
        return position > 0 && position / 1000 != 3;
    }));
    ticks(3);
    EXPECT_EQ(slider.value(), 0.5);
    EXPECT_EQ(player().currentTime()->text(), "00:00:03");

    page->KSBplayVideoViewWithsliderUpDownChanged(player(), slider);
    EXPECT_GE(player().myMedia()->currentPosition(), 2900);
    EXPECT_TRUE(displayFollowsThePlayer());
}

TEST_F(PlayPageControlsTest, ASliderReleasedOutsideSeeksNothingAndTheDisplayStaysFrozen)
{
    openPlaying();
    auto& slider = *player().slider();
    page->KSBplayVideoViewWithsliderdownChanged(player(), slider);
    slider.setValue(0.8);
    page->KSBplayVideoViewWithsliderClickChanged(player(), slider);
    ticks(3);
    EXPECT_FALSE(displayFollowsThePlayer());
    EXPECT_LT(player().myMedia()->currentPosition(), 2000);
    EXPECT_EQ(slider.value(), 0.8);
}

TEST_F(PlayPageControlsTest, AHorizontalPanStepsTheSliderAndSeeksWhenTheFingerLifts)
{
    openPlaying("1001"); // ten seconds: one step is 0.3 of the slider
    const double before = player().slider()->value();
    drag({ 60, 100 }, { 200, 104 });
    const double after = player().slider()->value();
    EXPECT_GT(after, before + 0.25);
    const std::int64_t target = static_cast<std::int64_t>(
        static_cast<float>(after) * static_cast<float>(player().myMedia()->duration()));
    EXPECT_NEAR(static_cast<double>(player().myMedia()->currentPosition()), static_cast<double>(target), 200);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->imageView()->image().name(), "全屏播放-快进");
    EXPECT_EQ(panel()->label()->text(), player().currentTime()->text());
    EXPECT_TRUE(displayFollowsThePlayer()) << "again once the finger lifts";
    loop().advance(0.2);
    EXPECT_EQ(panel(), nullptr) << "the panel fades out and goes";

    drag({ 200, 100 }, { 60, 96 });
    EXPECT_LT(player().slider()->value(), after);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->imageView()->image().name(), "全屏播放-快退");
}

// A hand that drags slowly sends its moves far apart; each step still goes the way the finger goes.
TEST_F(PlayPageControlsTest, ASlowPanSeeksTheWayTheFingerGoes)
{
    openPlaying("1001"); // ten seconds: one step is 0.3 of the slider
    for (double interval : { 0.15, 0.4 }) {
        SCOPED_TRACE(interval);
        const double before = player().slider()->value();
        drag({ 60, 100 }, { 200, 100 }, 3, interval);
        const double forward = player().slider()->value();
        EXPECT_GT(forward, before + 0.25) << "two steps forward";
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->imageView()->image().name(), "全屏播放-快进");

        drag({ 200, 100 }, { 60, 100 }, 3, interval);
        EXPECT_LT(player().slider()->value(), forward - 0.25) << "two steps back";
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panel()->imageView()->image().name(), "全屏播放-快退");
        loop().advance(0.2);
    }
}

TEST_F(PlayPageControlsTest, APanThatBeginsWithAnyHorizontalPartIsASeek)
{
    openPlaying("1001");
    window->sendTouch(kit::TouchPhase::Began, { 100, 80 });
    loop().advance(1.0 / 60);
    window->sendTouch(kit::TouchPhase::Moved, { 102, 100 });
    EXPECT_FALSE(displayFollowsThePlayer()) << "the position display stops for a seek";
    EXPECT_NE(panel(), nullptr);
    window->sendTouch(kit::TouchPhase::Ended, { 102, 100 });
    EXPECT_TRUE(displayFollowsThePlayer());
}

TEST_F(PlayPageControlsTest, AVerticalPanOnTheRightChangesTheVolumeWithoutAPanel)
{
    openPlaying();
    kit::Application::shared().setVolume(0.5);
    drag({ 250, 70 }, { 250, 180 });
    EXPECT_LT(kit::Application::shared().volume(), 0.5);
    EXPECT_GT(kit::Application::shared().volume(), 0.4);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(displayFollowsThePlayer()) << "a vertical pan seeks nothing";

    const double lowered = kit::Application::shared().volume();
    drag({ 250, 180 }, { 250, 70 });
    EXPECT_GT(kit::Application::shared().volume(), lowered);
}

TEST_F(PlayPageControlsTest, AVerticalPanOnTheLeftChangesTheBrightnessAndSaysItBefore)
{
    openPlaying();
    kit::Screen::main().setBrightness(0.8);
    drag({ 60, 70 }, { 60, 180 });
    const double brightness = kit::Screen::main().brightness();
    EXPECT_LT(brightness, 0.8);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->imageView()->image().name(), "更多-屏幕亮度-大");
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.f％", brightness * 100 + 1);
    EXPECT_EQ(panel()->label()->text(), expected);
    loop().advance(0.6);
    EXPECT_EQ(panel(), nullptr);
}

TEST_F(PlayPageControlsTest, InLandscapeTheFullScreenButtonMutesAndRestores)
{
    openPlaying();
    page->PortraitToLandscape();
    kit::Application::shared().setVolume(0.6);
    auto& button = *player().btnFullScreen();
    page->KSBplayVideoViewWithfullScreenClick(player(), button);
    EXPECT_EQ(kit::Application::shared().volume(), 0);
    EXPECT_EQ(button.image().name(), "全屏播放-静音");
    page->KSBplayVideoViewWithfullScreenClick(player(), button);
    EXPECT_DOUBLE_EQ(kit::Application::shared().volume(), 0.6);
    EXPECT_EQ(button.image().name(), "全屏播放-有声");
}

TEST_F(PlayPageControlsTest, LoweringTheVolumeToNothingInLandscapeLeavesNothingToRestore)
{
    openPlaying();
    page->PortraitToLandscape();
    kit::Application::shared().setVolume(0.01);
    drag({ 250, 60 }, { 250, 300 });
    EXPECT_EQ(kit::Application::shared().volume(), 0);
    EXPECT_EQ(player().btnFullScreen()->image().name(), "全屏播放-静音");
    page->KSBplayVideoViewWithfullScreenClick(player(), *player().btnFullScreen());
    EXPECT_EQ(kit::Application::shared().volume(), 0);
}

TEST_F(PlayPageControlsTest, InPortraitTheFullScreenButtonTurnsTheDevice)
{
    openPlaying();
    page->KSBplayVideoViewWithfullScreenClick(player(), *player().btnFullScreen());
    EXPECT_EQ(kit::Device::current().orientation(), kit::DeviceOrientation::LandscapeLeft);
}

// 断桥 (one episode of six seconds) played to its end waits there, paused, and its play button
// shows that. A seek back from the end, by the slider or a pan, plays on from there; the play
// button plays the film again from its beginning.
TEST_F(PlayPageControlsTest, AtTheEndTheButtonShowsThePlayerWaitsAndASeekFromThereRunsOn)
{
    openPlaying("1006");
    auto media = player().myMedia();
    auto picture = [this] { return player().btnPlay()->currentImage().name(); };
    auto playToTheEnd = [&] {
        media->seekTo(media->duration() - 300);
        return waitFor([&] { return PlayerControls::hasEnded(*media) && picture() == "全屏播放-播放"; });
    };
    auto runsOn = [&] {
        const std::int64_t from = media->currentPosition();
        return waitFor([&] { return media->currentPosition() >= from + 400; });
    };

    ASSERT_TRUE(playToTheEnd()) << "the player waits at its end, and the button shows it";
    auto& slider = *player().slider();
    page->KSBplayVideoViewWithsliderdownChanged(player(), slider);
    slider.setValue(0.1);
    page->KSBplayVideoViewWithsliderClickChanged(player(), slider);
    page->KSBplayVideoViewWithsliderUpDownChanged(player(), slider);
    EXPECT_TRUE(media->isPlaying());
    EXPECT_EQ(picture(), "全屏播放-暂停");
    EXPECT_LT(media->currentPosition(), 1000);
    EXPECT_TRUE(runsOn()) << "playback runs on from the slider's place";

    ASSERT_TRUE(playToTheEnd());
    drag({ 200, 100 }, { 150, 100 }, 2);
    EXPECT_TRUE(media->isPlaying());
    EXPECT_EQ(picture(), "全屏播放-暂停");
    EXPECT_LT(media->currentPosition(), media->duration() - 1000);
    EXPECT_TRUE(runsOn()) << "playback runs on from where the pan went back to";

    ASSERT_TRUE(playToTheEnd());
    const auto& button = *player().btnPlay();
    tap(button.convertToWindow({ button.bounds().midX(), button.bounds().midY() }));
    EXPECT_TRUE(media->isPlaying());
    EXPECT_EQ(picture(), "全屏播放-暂停");
    EXPECT_LT(media->currentPosition(), 1000);
    EXPECT_TRUE(runsOn()) << "the film plays again from its beginning";
}

TEST_F(PlayPageControlsTest, PausingAsksForTheInterstitialFirstAndStartingDoesNot)
{
    openPlaying();
    ASSERT_TRUE(player().btnBack()->isUserInteractionEnabled());
    auto recognizer = kit::TapGestureRecognizer::make();

    page->KSBplayVideoViewWithhandleDoubleTap(player(), *recognizer);
    EXPECT_FALSE(player().myMedia()->isPlaying());
    EXPECT_FALSE(player().btnBack()->isUserInteractionEnabled()) << "the interstitial was asked for";
    loop().advance(3.5);

    page->KSBplayVideoViewWithplayClick(player(), *player().btnPlay());
    EXPECT_TRUE(player().myMedia()->isPlaying());
    EXPECT_TRUE(player().btnBack()->isUserInteractionEnabled());
}

TEST_F(PlayPageControlsTest, BecomingActiveRestartsPlaybackTheUserHadPaused)
{
    openPlaying();
    page->KSBplayVideoViewWithplayClick(player(), *player().btnPlay());
    ASSERT_FALSE(player().myMedia()->isPlaying());
    page->OutApplication();
    page->backApplication();
    EXPECT_TRUE(player().myMedia()->isPlaying());
}

TEST_F(PlayPageControlsTest, WithoutADurationAPanNeitherStepsNorSeeks)
{
    open("1008");
    ASSERT_TRUE(waitForDetail());
    drag({ 60, 100 }, { 200, 100 });
    EXPECT_EQ(player().slider()->value(), 0);
    EXPECT_EQ(player().currentTime()->text(), "00:00:00");
}

} // namespace
