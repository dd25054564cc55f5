/*
 * Drives a KSBplayVideoView inside the window against a RecordingPage delegate that turns each
 * delegate callback into a short string, so a case can compare the exact run of events a page
 * would see. SetUp builds the page and then the view. makeView releases any earlier view, builds a
 * new one, and runs pending work so the player's setup callback arrives. It then notes whether
 * that was the only event and clears the list, so every case starts from an empty record. The
 * media player is shared, so its callbacks reach the view that set it up last, and TearDown
 * releases it before the view goes.
 */
#include "tests/support/AppUiTest.h"

#include "kit/media/MediaPlayer.h"
#include "kit/ui/Application.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/sonViewMovie.h"

#include <string>
#include <vector>

namespace {

// Writes down every event by name, as a page would receive it.
class RecordingPage : public KSBplayVideoViewDelegate {
public:
    void KSBplayVideoViewWithmediaPlayerDidPrepared(KSBplayVideoView&, kit::MediaPlayer&) override { add("prepared"); }
    void KSBplayVideoViewWithmediaPlayerPlaybackComplete(KSBplayVideoView&, kit::MediaPlayer&) override
    {
        add("complete");
    }
    void KSBplayVideoViewWithmediaPlayerError(KSBplayVideoView&, kit::MediaPlayer&, const std::string&) override
    {
        add("error");
    }
    void KSBplayVideoViewWithbackClick(KSBplayVideoView&, kit::View&) override { add("back"); }
    void KSBplayVideoViewWithplayClick(KSBplayVideoView&, kit::Button&) override { add("play"); }
    void KSBplayVideoViewWithsliderClickChanged(KSBplayVideoView&, kit::Slider&) override { add("slider-changed"); }
    void KSBplayVideoViewWithsliderUpDownChanged(KSBplayVideoView&, kit::Slider&) override { add("slider-released"); }
    void KSBplayVideoViewWithsliderdownChanged(KSBplayVideoView&, kit::Slider&) override { add("slider-down"); }
    void KSBplayVideoViewWithhandleSingleTap(KSBplayVideoView&, kit::TapGestureRecognizer&) override { add("single"); }
    void KSBplayVideoViewWithhandleDoubleTap(KSBplayVideoView&, kit::TapGestureRecognizer&) override { add("double"); }
    // Only the Began state is recorded, so a whole pan gives one "pan-began" however many moves it
    // has; APanOnThePictureIsReported relies on this.
    void KSBplayVideoViewWithpanGestureClick(KSBplayVideoView&, kit::PanGestureRecognizer& pan) override
    {
        if (pan.state() == kit::GestureRecognizer::State::Began)
            add("pan-began");
    }
    void KSBplayVideoViewWithmediaPlayerSetupPlayerPreference(KSBplayVideoView&, kit::MediaPlayer&) override
    {
        add("setup");
    }
    void KSBplayVideoViewWithmediaPlayerBufferingUpdate(KSBplayVideoView&, kit::MediaPlayer&, int percent) override
    {
        // The percent is kept in the text so a case can check the value passed through, as in
        // "buffering 40".
        add("buffering " + std::to_string(percent));
    }

    // Public so cases can compare the whole sequence and clear it between steps.
    std::vector<std::string> events;

private:
    void add(std::string event) { events.push_back(std::move(event)); }
};

} // namespace

class PlayerViewTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // The page must exist before makeView, which hands it to the view as delegate and reads
        // its events.
        page = std::make_shared<RecordingPage>();
        makeView();
    }

    // A portrait player view in the window, in place of the one before.
    void makeView()
    {
        // When a case builds a second view, the first gives up the player (its myMedia becomes
        // null, as the release case checks) and leaves the window, so only one player view remains
        // there.
        if (view) {
            view->setRelease();
            view->removeFromSuperview();
        }
        // 568 × 2 / 5 = 227.2: the portrait frame is the full 320 width and two fifths of a
        // 568-high screen.
        view = KSBplayVideoView::make({ 0, 0, 320, 568 * 2 / 5.0 });
        view->setDelegate(page);
        window->addSubview(view);
        view->layoutIfNeeded();
        // The setup callback comes through the run loop, so pending work runs before the events
        // are read.
        loop().runPending();
        // True only when "setup" is the single event, so an extra or missing callback during setup
        // shows up in the first case.
        setupReported = page->events == std::vector<std::string> { "setup" };
        page->events.clear();
    }

    void TearDown() override
    {
        // The player is released before the view is dropped, in the same order makeView uses for a
        // replaced view.
        view->setRelease();
        view.reset();
        AppUiTest::TearDown();
    }

    // The view as the page turns it to full screen.
    void goLandscape()
    {
        // HorizontalView comes before the frame change and the layout pass, so the layout sees the
        // landscape state; 568 × 320 is the portrait screen turned.
        view->HorizontalView();
        view->setFrame({ 0, 0, 568, 320 });
        view->layoutIfNeeded();
    }

    // The play button's state is read through the name of its current image.
    std::string playPicture() const { return view->btnPlay()->currentImage().name(); }

    std::shared_ptr<KSBplayVideoView> view;
    std::shared_ptr<RecordingPage> page;
    bool setupReported { false };
};

TEST_F(PlayerViewTest, StartsInPortraitWithItsBarsAndPromptOverTheSharedPlayer)
{
    EXPECT_EQ(view->myMedia(), kit::MediaPlayer::shared());
    EXPECT_TRUE(setupReported);
    // 524288 = 512 × 1024, the buffer size the view gives the shared player at setup.
    EXPECT_EQ(view->myMedia()->bufferSize(), 524288);
    const auto& order = view->subviews();
    // The back-to-front order is checked exactly, so an added or reordered subview fails here.
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order[0], view->VideoView());
    EXPECT_EQ(order[1], view->rightView());
    EXPECT_EQ(order[2], view->operationView());
    EXPECT_EQ(order[3], view->backandshare());
    EXPECT_EQ(order[4], view->adViewBanner());

    for (const auto& landscapeOnly : std::vector<std::shared_ptr<kit::View>> { view->name(), view->btnList(),
             view->btnCollect(), view->adViewBanner(), view->currentTime(), view->totalTime() })
        EXPECT_TRUE(landscapeOnly->isHidden());
    EXPECT_FALSE(view->operationView()->isHidden());
    EXPECT_FALSE(view->prompt()->isHidden());
    EXPECT_EQ(view->prompt()->text(), "稍等,影片正在玩命加载！");
    EXPECT_EQ(playPicture(), "全屏播放-播放");
    // No next button exists until setIsMultiset is called.
    EXPECT_EQ(view->btnNext(), nullptr);
}

TEST_F(PlayerViewTest, AnEmptyUrlPreparesNothing)
{
    view->setDataUrl("");
    // A whole second passes, so a prepared or error callback would have had time to arrive.
    loop().advance(1);
    EXPECT_TRUE(page->events.empty());
}

TEST_F(PlayerViewTest, ASourceThePlayerRefusesEndsInTheErrorEvent)
{
    // The ftp scheme is refused by the player, which ends in the error callback alone, with no
    // "prepared".
    view->setDataUrl("ftp://127.0.0.1/clip.mp4");
    loop().advance(1);
    EXPECT_EQ(page->events, (std::vector<std::string> { "error" }));
}

TEST_F(PlayerViewTest, AfterReleaseThePlayerIsGoneAndSourcesAreIgnored)
{
    view->setRelease();
    EXPECT_EQ(view->myMedia(), nullptr);
    view->setDataUrl("ftp://127.0.0.1/clip.mp4");
    // Neither a new source nor a new setup reaches the page once the view has let go of the
    // player.
    view->setUpPlayerAgain();
    loop().advance(1);
    EXPECT_TRUE(page->events.empty());
}

TEST_F(PlayerViewTest, TheSliderMakesRoomForTheNextButtonAndRisesInLandscape)
{
    struct Case {
        bool multiset;
        bool landscape;
        double width;
        double top;
    };
    // Width is the screen width less 82, or less 124 with the next button (42 more room); the top
    // is 5 in portrait and 0 in landscape. For example, portrait with the next button gives 320 −
    // 124 = 196.
    for (auto c : { Case { false, false, 320 - 82, 5 }, Case { true, false, 320 - 124, 5 },
             Case { false, true, 568 - 82, 0 }, Case { true, true, 568 - 124, 0 } }) {
        // A fresh view each round, because a next button once added is never removed and would
        // carry into the following case.
        makeView();
        view->setIsMultiset(c.multiset);
        if (c.landscape)
            goLandscape();
        view->layoutIfNeeded();
        auto slider = view->slider()->frame();
        EXPECT_EQ(slider.width(), c.width) << c.multiset << c.landscape;
        EXPECT_EQ(slider.y(), c.top) << c.multiset << c.landscape;
        // The full-screen button sits 2 points right of the slider, and the total time label
        // starts 42 points left of its right edge.
        EXPECT_EQ(view->btnFullScreen()->frame().x(), slider.maxX() + 2);
        EXPECT_EQ(view->totalTime()->frame().x(), slider.maxX() - 42);
    }
}

TEST_F(PlayerViewTest, TheNextButtonIsAddedOnceAndNeverRemoved)
{
    view->setIsMultiset(true);
    auto next = view->btnNext();
    ASSERT_NE(next, nullptr);
    // A second true and then false leave the same single button in place.
    view->setIsMultiset(true);
    view->setIsMultiset(false);
    EXPECT_EQ(view->btnNext(), next);
    EXPECT_EQ(next->superview(), view->operationView());
    // 42 leaves room for the play button before it; the button is 40 × 40.
    EXPECT_EQ(next->frame(), kit::Rect(42, 0, 40, 40));
    EXPECT_EQ(next->currentImage().name(), "全屏播放-下一曲");
}

TEST_F(PlayerViewTest, HidingTheBarsTakesTheStatusBarAndBannerOnlyInLandscape)
{
    auto& app = kit::Application::shared();
    // In portrait, hiding takes the three bars but leaves the status bar; the banner is
    // landscape-only and hidden already.
    view->setViewHidden(true);
    EXPECT_TRUE(view->operationView()->isHidden());
    EXPECT_TRUE(view->backandshare()->isHidden());
    EXPECT_TRUE(view->rightView()->isHidden());
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_TRUE(view->adViewBanner()->isHidden());

    goLandscape();
    // In landscape, showing brings the banner back and keeps the status bar, while hiding takes
    // both.
    view->setViewHidden(false);
    EXPECT_FALSE(app.isStatusBarHidden());
    EXPECT_FALSE(view->adViewBanner()->isHidden());
    view->setViewHidden(true);
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_TRUE(view->adViewBanner()->isHidden());
}

TEST_F(PlayerViewTest, ADoubleTapIsOneDoubleTapAndALoneTapWaitsForIt)
{
    kit::Point picture { 100, 100 };
    tap(picture);
    loop().advance(0.1);
    // Each tap lasts 0.05 s and the two are 0.1 s apart, which falls within the double-tap
    // interval, so only "double" is reported.
    tap(picture);
    loop().advance(1);
    EXPECT_EQ(page->events, (std::vector<std::string> { "double" }));
    EXPECT_EQ(playPicture(), "全屏播放-暂停") << "a paused player is about to start";

    page->events.clear();
    tap(picture);
    // A lone tap reports nothing at first, because the single-tap recognizer waits to see whether
    // a second tap follows.
    EXPECT_TRUE(page->events.empty());
    loop().advance(kit::TapGestureRecognizer::kMaximumIntervalBetweenTaps);
    EXPECT_EQ(page->events, (std::vector<std::string> { "single" }));
}

TEST_F(PlayerViewTest, TheTitleAndTheBackButtonBothGoBack)
{
    // Landscape first, because the title is landscape-only and a hidden view would not take the
    // tap.
    goLandscape();
    // Touches are sent in window coordinates, so each view's centre is converted.
    auto centreOf = [](const kit::View& v) { return v.convertToWindow(v.bounds().center()); };
    tap(centreOf(*view->btnBack()));
    tap(centreOf(*view->name()));
    loop().advance(1);
    EXPECT_EQ(page->events, (std::vector<std::string> { "back", "back" }));
}

TEST_F(PlayerViewTest, ASliderReleasedOutsideReportsNoRelease)
{
    auto& slider = *view->slider();
    auto thumb = slider.convertToWindow(slider.thumbRect().center());
    // The drag ends 60 points right and 150 above the thumb, outside the slider, so the last event
    // is a change, not a release.
    drag(thumb, { thumb.x + 60, thumb.y - 150 });
    loop().advance(1);
    ASSERT_GE(page->events.size(), 2u);
    EXPECT_EQ(page->events.front(), "slider-down");
    EXPECT_EQ(page->events.back(), "slider-changed");

    page->events.clear();
    thumb = slider.convertToWindow(slider.thumbRect().center());
    // A drag that stays level with the slider ends with "slider-released".
    drag(thumb, { thumb.x + 20, thumb.y });
    EXPECT_EQ(page->events.back(), "slider-released");
}

TEST_F(PlayerViewTest, APanOnThePictureIsReported)
{
    // A 100-point horizontal drag is a pan, not a tap, so "pan-began" is its only event.
    drag({ 100, 100 }, { 200, 100 });
    EXPECT_EQ(page->events, (std::vector<std::string> { "pan-began" }));
}

TEST_F(PlayerViewTest, ThePlayPictureFollowsOnlyThePlayButtonTheDoubleTapAndPrepared)
{
    auto& player = *view->myMedia();
    // The view's own player callbacks are called directly; "prepared" sets the pause picture.
    view->mediaPlayerDidPrepare(player);
    EXPECT_EQ(playPicture(), "全屏播放-暂停");
    view->btnPlay()->sendActions(kit::ControlEvent::TouchUpInside);
    // The button toggles from the player's state, and the player is not playing, so the picture
    // stays at pause.
    EXPECT_EQ(playPicture(), "全屏播放-暂停") << "the idle player is not playing, so the toggle starts it";
    view->mediaPlayerBufferingStart(player);
    view->mediaPlayerBufferingUpdate(player, 40);
    // Buffering start and end reach the page as nothing; only the update is passed on.
    view->mediaPlayerBufferingEnd(player);
    EXPECT_EQ(playPicture(), "全屏播放-暂停");
    EXPECT_EQ(page->events, (std::vector<std::string> { "prepared", "play", "buffering 40" }));
}

TEST_F(PlayerViewTest, ALayoutPassCentresTheBufferingRingOnTheCarrier)
{
    view->showLoadingProVideoView();
    auto ring = sonViewMovie::current();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->originalView(), view->VideoView());
    goLandscape();
    // After the landscape layout the 90 × 90 border sits at 568 / 2 − 45 = 239 and 320 / 2 − 40 =
    // 120.
    EXPECT_EQ(ring->borderView()->frame(), kit::Rect(568 / 2.0 - 45, 320 / 2.0 - 40, 90, 90));
    view->stopLoadingProVideoView();
    // Stopping clears the current ring, so no ring carries into a later case.
    EXPECT_EQ(sonViewMovie::current(), nullptr);
}

TEST_F(PlayerViewTest, ThePlayerTalksToTheViewThatSetItUpLast)
{
    auto otherPage = std::make_shared<RecordingPage>();
    // The second view is never added to the window, but making it sets up the shared player for
    // it.
    auto other = KSBplayVideoView::make({ 0, 0, 320, 227 });
    other->setDelegate(otherPage);
    loop().runPending();
    otherPage->events.clear();

    view->setDataUrl("ftp://127.0.0.1/clip.mp4");
    loop().advance(1);
    EXPECT_TRUE(page->events.empty());
    // The player's callbacks now go to the newer view's page, even for a source set through the
    // first view.
    EXPECT_EQ(otherPage->events, (std::vector<std::string> { "error" }));

    // Setting up again makes the first view the last one to set it up, so its page gets "setup"
    // and then the error.
    view->setUpPlayerAgain();
    view->setDataUrl("ftp://127.0.0.1/clip.mp4");
    loop().advance(1);
    EXPECT_EQ(page->events, (std::vector<std::string> { "setup", "error" }));
    other->setRelease();
}
