/*
 * Drives a live play view in a test window with a recording delegate attached. It checks that the
 * play button's picture follows the player's state and that taps on the view are sorted into
 * single and double taps. Each test gets a fresh 568 by 320 view whose delegate is a shared page.
 * The page logs every message it hears, and for presses and taps also the button's picture at that
 * moment, so order and timing can be checked afterwards.
 */
#include "kit/media/MediaPlayer.h"
#include "src/live/LivePlayView.h"
#include "tests/support/AppUiTest.h"

#include <string>
#include <vector>

namespace {

// Writes down the messages it hears, and the play button's picture at the moment of each.
class RecordingPage : public LivePlayViewDelegate {
public:
    bool answers(Operation) const override { return true; }
    void LivePlayViewWithmediaPlayerDidPrepared(LivePlayView&, kit::MediaPlayer&) override
    {
        heard.push_back("prepared");
    }
    void LivePlayViewWithmediaPlayerPlaybackComplete(LivePlayView&, kit::MediaPlayer&) override
    {
        heard.push_back("complete");
    }
    void LivePlayViewWithmediaPlayerError(LivePlayView&, kit::MediaPlayer&, const std::string&) override
    {
        heard.push_back("error");
    }
    void LivePlayViewWithplayClick(LivePlayView& view, kit::Button&) override { record("play", view); }
    void LivePlayViewWithhandleSingleTap(LivePlayView& view, kit::TapGestureRecognizer&) override
    {
        record("single", view);
    }
    void LivePlayViewWithhandleDoubleTap(LivePlayView& view, kit::TapGestureRecognizer&) override
    {
        record("double", view);
    }

    // Logs the message and the button's current picture together, so pictures[i] belongs to the
    // i-th press or tap; player messages only add to heard, which is why heard can be longer than
    // pictures.
    void record(const char* message, LivePlayView& view)
    {
        heard.push_back(message);
        pictures.push_back(view.btnPlay()->currentImage().name());
    }

    std::vector<std::string> heard;
    std::vector<std::string> pictures;
};

class LivePlayViewTest : public AppUiTest {
protected:
    void SetUp() override
    {
        AppUiTest::SetUp();
        // The double-tap test taps this frame's centre, 284 by 160.
        m_view = LivePlayView::make({ 0, 0, 568, 320 });
        m_view->setLivePlayViewDelegate(m_page);
        window->addSubview(m_view);
    }

    void TearDown() override
    {
        // setRelease runs while the fixture still holds the view, before its reference and the
        // base window are torn down.
        m_view->setRelease();
        m_view.reset();
        AppUiTest::TearDown();
    }

    std::shared_ptr<RecordingPage> m_page { std::make_shared<RecordingPage>() };
    std::shared_ptr<LivePlayView> m_view;
};

TEST_F(LivePlayViewTest, ThePlayButtonShowsWhatTheNextPressDoes)
{
    EXPECT_EQ(m_view->btnPlay()->currentImage().name(), "全屏播放-播放");
    EXPECT_EQ(m_view->name()->text(), "当前节目");
    // Invokes the prepared callback directly with the view's own player and no stream loaded;
    // afterwards the button must show the pause picture and the video be stretched.
    m_view->mediaPlayerDidPrepare(*m_view->myMedia());
    EXPECT_EQ(m_view->btnPlay()->currentImage().name(), "全屏播放-暂停");
    EXPECT_EQ(m_view->myMedia()->videoFillMode(), kit::MediaPlayer::kFillStretch);

    // Putting the play picture back makes the press start from the paused look; the one picture
    // logged shows the view had already switched to pause when the delegate heard "play".
    m_view->btnPlay()->setImage(kit::Image::named("全屏播放-播放"));
    tap(m_view->btnPlay()->convertToWindow(m_view->btnPlay()->bounds().center()));
    EXPECT_EQ(m_page->heard, (std::vector<std::string> { "prepared", "play" }));
    EXPECT_EQ(m_page->pictures, std::vector<std::string> { "全屏播放-暂停" })
        << "set before the page hears of it, the player being paused";
}

TEST_F(LivePlayViewTest, ASecondTapInTimeMakesOneDoubleTap)
{
    const kit::Point middle { 284, 160 };
    tap(middle);
    // A second tap 0.2 s after the first, then 0.5 s of quiet, gives one double message and no
    // single.
    loop().advance(0.2);
    tap(middle);
    loop().advance(0.5);
    EXPECT_EQ(m_page->heard, std::vector<std::string> { "double" });
    EXPECT_EQ(m_page->pictures, std::vector<std::string> { "全屏播放-暂停" });

    // A lone tap followed by 0.5 s of quiet is reported as single, after the earlier double.
    tap(middle);
    loop().advance(0.5);
    EXPECT_EQ(m_page->heard, (std::vector<std::string> { "double", "single" }));
}

} // namespace
