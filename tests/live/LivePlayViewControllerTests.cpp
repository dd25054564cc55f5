/*
 * Tests the full-screen live player page, which is pushed over a base page in a navigation
 * controller and plays channels from a shared list of three. Most cases either wait on the API
 * test server's detail reply, or use startServerWithoutStreams and drive the page's player events
 * and clicks themselves. They step the manual clock to check timed hides, interstitial requests
 * and the back button's rest. TearDown drops the page and its navigation before it cancels the
 * interstitial request and runs the base tear-down. Two cases need the ffmpeg-made live segments
 * and skip without them.
 */
#include "LivePageTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Settings.h"
#include "kit/media/MediaPlayer.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/VideoView.h"
#include "src/live/LiveListSecondTableViewCell.h"
#include "src/live/LivePlayViewController.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/progressView.h"
#include "tests/support/InterstitialRequests.h"

namespace {

class LivePlayPageTest : public LivePageTest {
protected:
    void SetUp() override
    {
        LivePageTest::SetUp();
        // Channel 103 has an empty NowProgram; the placeholder-name case opens it.
        m_channels = std::make_shared<const kit::Array>(kit::Array {
            channel(101, "综合频道", "新闻联播"),
            channel(103, "电影频道", ""),
            channel(105, "少儿频道", "动画城"),
        });
    }

    void TearDown() override
    {
        m_page.reset();
        m_navigation.reset();
        kit::AdInterstitial::shared(kit::Settings::shared().adKey())->cancel();
        LivePageTest::TearDown();
    }

    static kit::Value channel(int id, const char* name, const char* nowProgram)
    {
        return kit::Dictionary { { "Id", id }, { "Name", name }, { "NowProgram", nowProgram }, { "Picture", "" } };
    }

    // The channel list page under the player, as the app has it; the player pushed over it.
    void openPlayer(std::size_t channelIndex = 0)
    {
        // A base page goes first, so the player is pushed over it and back has a page to pop to.
        m_navigation = showInNavigation(std::make_shared<KSBBaseViewController>());
        m_page = std::make_shared<LivePlayViewController>();
        m_page->setModelDic((*m_channels)[channelIndex]);
        m_page->setListArray(m_channels);
        m_navigation->pushViewController(m_page, true);
        // The push is animated; half a second on the manual clock lets it run before the checks.
        loop().advance(0.5);
    }

    // The detail request always fails, so no stream prepares behind a test that plays the
    // player's events itself.
    void startServerWithoutStreams()
    {
        startServer();
        // Only the next detail request is made to fail.
        failNext("getZhiBoDetail=refuse");
    }

    bool waitForDetail() const
    {
        // Ends on either outcome of the detail request: the page's current model set, or a toast
        // shown.
        return waitFor([this] { return !m_page->nowModelDic().isNull() || toastShowing(); });
    }

    LivePlayView& view() const { return *m_page->playView(); }
    kit::MediaPlayer& player() const { return *kit::MediaPlayer::shared(); }
    bool controlsHidden() const
    {
        // The controls count as hidden only when all three groups are hidden.
        return view().backShareListView()->isHidden() && view().btnList()->isHidden()
            && view().operationView()->isHidden();
    }
    bool backTakesTouches() const { return view().btnBack()->isUserInteractionEnabled(); }
    // The user closes an interstitial (were one to come).
    static void closeInterstitial() { kit::AdInterstitial::shared(kit::Settings::shared().adKey())->dismiss(); }
    // The player's prepared event as the page hears it.
    void prepared() { m_page->LivePlayViewWithmediaPlayerDidPrepared(view(), player()); }

    std::shared_ptr<const kit::Array> m_channels;
    std::shared_ptr<kit::NavigationController> m_navigation;
    std::shared_ptr<LivePlayViewController> m_page;
};

TEST_F(LivePlayPageTest, OpensFullScreenInLandscapeAndBackRestoresEverything)
{
    startServer();
    auto& application = kit::Application::shared();
    openPlayer();
    EXPECT_EQ(application.interfaceOrientation(), kit::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(kit::Screen::main().bounds().size, (kit::Size { 568, 320 }));
    EXPECT_EQ(view().frame(), (kit::Rect { 0, 0, 568, 320 }));
    // The table takes the right third of the 568-wide landscape screen: x = 568-189.33 = 378.67,
    // width 189.33.
    EXPECT_EQ(m_page->tableView()->frame(), (kit::Rect { 568 - 568 / 3.0, 0, 568 / 3.0, 320 }));
    EXPECT_TRUE(m_navigation->isNavigationBarHidden());
    EXPECT_TRUE(application.isIdleTimerDisabled());
    EXPECT_FALSE(application.isStatusBarHidden());

    view().backShareListView()->setHidden(true);
    EXPECT_TRUE(application.isStatusBarHidden()) << "the status bar follows the top bar";
    m_page->LivePlayViewWithbackClick(view(), *view().btnBack());
    loop().advance(0.5);
    EXPECT_EQ(application.interfaceOrientation(), kit::InterfaceOrientation::Portrait);
    EXPECT_FALSE(m_navigation->isNavigationBarHidden());
    EXPECT_FALSE(application.isStatusBarHidden());
    EXPECT_FALSE(application.isIdleTimerDisabled());
    EXPECT_EQ(view().myMedia(), nullptr) << "the player is torn down";
    EXPECT_EQ(m_navigation->viewControllers().size(), 1u);
    // The page's timer is gone after back.
    EXPECT_FALSE(m_page->myTimer());
    view().backShareListView()->setHidden(true);
    EXPECT_FALSE(application.isStatusBarHidden()) << "no longer observed";
}

TEST_F(LivePlayPageTest, TheProgrammeNameMovesOnOnlyWhenTheControlsReappear)
{
    startServer();
    openPlayer();
    ASSERT_TRUE(waitForDetail());
    ASSERT_TRUE(m_page->currentName().has_value());
    const std::string named = *m_page->currentName();
    EXPECT_EQ(view().name()->text(), named);
    const auto& schedule = m_page->zhiBoProgram().programmes();
    auto onAir = std::find_if(schedule.begin(), schedule.end(), [&](const auto& p) { return p.name == named; });
    ASSERT_NE(onAir, schedule.end());
    ASSERT_NE(onAir + 1, schedule.end());

    // The clock is set one second past the named programme's end, so the next programme is on air.
    double now = onAir->end + 1;
    m_page->setWallClock([&now] { return now; });
    EXPECT_EQ(view().name()->text(), named) << "nothing moves while the controls stay";
    // Hiding and then showing the top bar is what checks the programme again.
    view().backShareListView()->setHidden(true);
    view().backShareListView()->setHidden(false);
    EXPECT_EQ(view().name()->text(), (onAir + 1)->name);

    // Back inside the named programme's slot, showing again must not move the label back.
    now = onAir->start + 1;
    view().backShareListView()->setHidden(false);
    EXPECT_EQ(view().name()->text(), (onAir + 1)->name) << "the label keeps the last name given";
    EXPECT_EQ(m_page->currentName(), named) << "the check never moves the named programme";
}

TEST_F(LivePlayPageTest, WithoutNowProgramTheLabelSaysCurrentProgrammeAndNeverMoves)
{
    startServer();
    openPlayer(1);
    ASSERT_TRUE(waitForDetail());
    EXPECT_FALSE(m_page->currentName().has_value());
    EXPECT_FALSE(m_page->zhiBoProgram().isEmpty());
    EXPECT_EQ(view().name()->text(), "当前节目");
    double now = 0;
    m_page->setWallClock([&now] { return now; });
    // Clock values from 0 up to 1e14 all leave the placeholder.
    for (double later : { 0.0, 1e13, 1e14 }) {
        now = later;
        view().backShareListView()->setHidden(false);
        EXPECT_EQ(view().name()->text(), "当前节目");
    }
}

TEST_F(LivePlayPageTest, NoStreamOrAFailedRequestShowsCannotPlayAndNoServerText)
{
    startServer();
    // With the normal server, channel index 2 ends in the cannot-play toast, as the injected error
    // below does too.
    openPlayer(2);
    ASSERT_TRUE(waitForDetail());
    EXPECT_EQ(toastText(), "无法播放，请重新加载");
    EXPECT_TRUE(m_page->nowModelDic().isNull());
    EXPECT_EQ(view().name()->text(), "当前节目");

    kit::Toast::shared()->hide();
    // The server's own message must not reach the toast; the fixed text shows instead.
    failNext("getZhiBoDetail=error:频道不存在@1");
    m_page->setModelDic((*m_channels)[0]);
    m_page->LivePlayViewWithReloadClick(view(), *view().btnReload());
    ASSERT_TRUE(waitFor([] { return toastShowing(); }));
    EXPECT_EQ(toastText(), "无法播放，请重新加载");
}

// A server's address never opens a file of this device, not even one the app keeps itself.
TEST_F(LivePlayPageTest, AStreamNamingALocalFileIsNoStream)
{
    const auto localFile = kit::AppFolders::caches() / "DownLoad" / "1001.mp4";
    // Tries both a file URL and a bare path into the app's caches folder.
    for (const std::string& address : { "file://" + localFile.string(), localFile.string() }) {
        SCOPED_TRACE(address);
        auto options = devserver::ServerOptions::defaults();
        options.mediaFolder = LiveMedia::folder();
        auto live = kit::Json::parse(kit::FileStore::read(options.dataFolder / "live.json").bytes);
        ASSERT_TRUE(live.has_value());
        kit::Value channels = (*live)["Channels"];
        kit::Value group = channels["1"];
        kit::Value first = group[std::size_t { 0 }];
        // The first channel of group "1" gets one stream entry with the local address, and the
        // catalogue is rewritten with it before the server starts.
        first.set("ZhiboUrl", kit::Array { kit::Dictionary { { "Url", address } } });
        group.asArray()->at(0) = first;
        channels.set("1", group);
        options.dataFolder = catalogueWith(options.dataFolder, "live.json", "Channels", channels);
        ApiPageTest::startServer(options);
        openPlayer(0);
        ASSERT_TRUE(waitForDetail());
        EXPECT_EQ(toastText(), "无法播放，请重新加载");
        EXPECT_TRUE(m_page->nowModelDic().isNull());

        // Each round drops the page and stops the server, so the next round starts afresh.
        kit::Toast::shared()->hide();
        m_page.reset();
        m_navigation.reset();
        m_server->stop();
    }
}

// The first prepare asks for an interstitial, which comes back empty: nothing covers the picture,
// the banner slot draws nothing, and the back button rests for 3.3 s.
TEST_F(LivePlayPageTest, TheFirstPreparedStreamBringsOneInterstitialAndASwitchNone)
{
    startServerWithoutStreams();
    openPlayer();
    // Back takes touches until the first prepare.
    EXPECT_TRUE(backTakesTouches());
    prepared();
    EXPECT_FALSE(m_page->isadviewShow());
    EXPECT_FALSE(backTakesTouches());
    const auto requests = InterstitialRequests::watch();
    // 0.29 s and then 0.01 s: the request goes out at exactly 0.3 s.
    loop().advance(0.29);
    EXPECT_EQ(requests->unfilled, 0);
    loop().advance(0.01);
    EXPECT_EQ(requests->unfilled, 1) << "asked for 0.3 s after the prepare";
    EXPECT_TRUE(viewsOverThePage().empty()) << "no ad came, so no ad page";
    // 0.3 + 2.99 = 3.29 s, still at rest; the next 0.01 s reaches 3.3 s.
    loop().advance(2.99);
    EXPECT_FALSE(backTakesTouches());
    loop().advance(0.01);
    EXPECT_TRUE(backTakesTouches()) << "3.3 s after the prepare";

    // The banner sits in the view's banner slot with the slot's frame, transparent and empty.
    const auto banner = m_page->adView();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->superview(), view().adViewBanner());
    EXPECT_EQ(banner->frame(), view().adViewBanner()->frame());
    EXPECT_EQ(banner->backgroundColor().alpha(), 0) << "no box on the picture";
    EXPECT_TRUE(banner->subviews().empty());

    // A second prepare, as after a channel switch, keeps back enabled, asks for nothing and reuses
    // the banner.
    prepared();
    EXPECT_TRUE(backTakesTouches());
    loop().advance(1);
    EXPECT_EQ(requests->unfilled, 1) << "a switch brings none";
    EXPECT_EQ(m_page->adView(), banner) << "one banner per page";
    EXPECT_EQ(view().adViewBanner()->subviews().size(), 1u);
}

TEST_F(LivePlayPageTest, ADismissedInterstitialGivesTheBackButtonItsTouchesAtOnce)
{
    startServerWithoutStreams();
    openPlayer();
    prepared();
    loop().advance(0.3);
    EXPECT_FALSE(backTakesTouches());
    // Closing the interstitial enables back at once, without waiting for 3.3 s.
    closeInterstitial();
    EXPECT_TRUE(backTakesTouches());
}

TEST_F(LivePlayPageTest, ControlsHideFourSecondsAfterAPrepareAndSingleTapsToggleThem)
{
    startServerWithoutStreams();
    openPlayer();
    prepared();
    // 3.9 s and then 0.1 s: the hide timer fires at 4 s after the prepare.
    loop().advance(3.9);
    EXPECT_FALSE(controlsHidden());
    loop().advance(0.1);
    EXPECT_TRUE(controlsHidden());
    EXPECT_TRUE(m_page->adView()->isHidden()) << "the banner goes with the top bar";
    EXPECT_TRUE(kit::Application::shared().isStatusBarHidden());

    // The interstitial is dismissed before the picture is tapped.
    closeInterstitial();
    tapOn(*view().VideoView());
    EXPECT_FALSE(controlsHidden());
    EXPECT_FALSE(m_page->adView()->isHidden());
    // The single tap is told apart from a double 0.35 s after the finger lifts; tapOn waits 0.4 s.
    loop().advance(3.9);
    EXPECT_FALSE(controlsHidden());
    loop().advance(0.1);
    EXPECT_TRUE(controlsHidden()) << "4 s after the tap that showed them";

    // The first tap shows the controls and the second hides them; in the 5 s that follow nothing
    // shows them again.
    tapOn(*view().VideoView());
    tapOn(*view().VideoView());
    EXPECT_TRUE(controlsHidden()) << "a tap while they show hides them at once";
    loop().advance(5);
    EXPECT_TRUE(controlsHidden());
}

TEST_F(LivePlayPageTest, AnEarlierHideTimerStillFires)
{
    startServerWithoutStreams();
    openPlayer();
    prepared();
    loop().advance(1);
    // A double tap at 1 s starts a second timer, due at 5 s.
    m_page->LivePlayViewWithhandleDoubleTap(view(), *kit::TapGestureRecognizer::make(2));
    loop().advance(3);
    // At 4 s the prepare's timer has fired all the same.
    EXPECT_TRUE(controlsHidden()) << "the prepare's timer, 4 s after it, though a later one is pending";
    view().operationView()->setHidden(false);
    // Shown again at 4 s, the controls stay until 5 s, when the double tap's timer fires.
    loop().advance(0.9);
    EXPECT_FALSE(controlsHidden());
    loop().advance(0.1);
    EXPECT_TRUE(controlsHidden());
}

TEST_F(LivePlayPageTest, TheChannelTableNumbersItsRowsFromOne)
{
    startServerWithoutStreams();
    openPlayer();
    // The list button hides the controls and shows the channel table.
    tapOn(*view().btnList());
    EXPECT_TRUE(controlsHidden());
    EXPECT_FALSE(m_page->tableView()->isHidden());
    m_page->tableView()->layoutIfNeeded();
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<LiveListSecondTableViewCell>(m_page->tableView()->cellForRow({ 0, row }));
        ASSERT_TRUE(cell);
        // Rows are numbered from 1, while the model index counts from 0.
        EXPECT_EQ(cell->numberLabel()->text(), std::to_string(row + 1));
        EXPECT_EQ(cell->channelName()->text(), (*m_channels)[static_cast<std::size_t>(row)]["Name"].stringValue());
        EXPECT_EQ(cell->progName()->text(), (*m_channels)[static_cast<std::size_t>(row)]["NowProgram"].stringValue());
    }
}

TEST_F(LivePlayPageTest, SoundButtonMutesAndRestoresTheVolumeBefore)
{
    startServerWithoutStreams();
    openPlayer();
    auto& application = kit::Application::shared();
    // 0.6 is stored on mute and given back on unmute.
    application.setVolume(0.6);
    tapOn(*view().btnSound());
    EXPECT_EQ(application.volume(), 0);
    EXPECT_EQ(view().btnSound()->currentImage().name(), "全屏播放-静音");
    tapOn(*view().btnSound());
    EXPECT_DOUBLE_EQ(application.volume(), 0.6);
    EXPECT_EQ(view().btnSound()->currentImage().name(), "全屏播放-有声");
}

TEST_F(LivePlayPageTest, SwipesSetVolumeOnTheRightAndBrightnessOnTheLeft)
{
    startServerWithoutStreams();
    openPlayer();
    auto& application = kit::Application::shared();
    // A straight swipe down in small steps: each step is one change.
    auto swipeDown = [&](double x, int steps) {
        // steps+1 moves of 11 points each, 0.02 s apart. On the 568-wide screen x 450 lies on the
        // right and x 100 on the left.
        window->sendTouch(kit::TouchPhase::Began, { x, 100 });
        for (int i = 1; i <= steps + 1; ++i) {
            loop().advance(0.02);
            window->sendTouch(kit::TouchPhase::Moved, { x, 100.0 + 11 * i });
        }
    };
    auto lift = [&](double x) { window->sendTouch(kit::TouchPhase::Ended, { x, 200 }); };

    application.setVolume(0.02);
    // From 0.02, three steps down reach 0 and show the mute image.
    swipeDown(450, 3);
    EXPECT_EQ(application.volume(), 0);
    EXPECT_EQ(view().btnSound()->currentImage().name(), "全屏播放-静音");
    lift(450);
    // A swipe to silence stores no volume, so unmute leaves 0.
    tapOn(*view().btnSound());
    EXPECT_EQ(application.volume(), 0) << "nothing to restore after a swipe to silence";

    kit::Screen::main().setBrightness(0.5);
    // One step down shows the brightness display with its label and image, and lowers the
    // brightness.
    swipeDown(100, 1);
    ASSERT_TRUE(m_page->pro());
    EXPECT_EQ(m_page->pro()->label()->text(), "50％");
    EXPECT_EQ(m_page->pro()->imageView()->image().name(), "更多-屏幕亮度-大");
    EXPECT_LT(kit::Screen::main().brightness(), 0.5);
    lift(100);
    // Half a second after the lift the display has faded and the page no longer holds it.
    loop().advance(0.5);
    EXPECT_FALSE(m_page->pro()) << "faded out and forgotten";
}

TEST_F(LivePlayPageTest, TimersAndDelayedCallsLeaveAGonePageAlone)
{
    startServerWithoutStreams();
    openPlayer();
    prepared();
    const auto requests = InterstitialRequests::watch();
    m_page->LivePlayViewWithListClick(view(), *view().btnList());
    // The weak pointer shows that the page is freed, not only popped.
    std::weak_ptr<LivePlayViewController> gone = m_page;
    m_navigation->popViewController(false);
    m_page.reset();
    loop().advance(0.5);
    ASSERT_TRUE(gone.expired());
    // Ten seconds pass every timer the prepare set, including the 0.3 s interstitial request,
    // which must find no page.
    loop().advance(10);
    EXPECT_EQ(requests->unfilled, 0) << "the delayed request found no page";
}

// The live page stretches its channel over its carrier on the one shared player; a film played
// after it is letterboxed again, its 16:9 picture as wide as the 320 x 227 player and no taller
// than before.
TEST_F(LivePlayPageTest, AFilmAfterALiveChannelIsLetterboxedAsBefore)
{
    if (LiveMedia::folder().empty())
        GTEST_SKIP() << "the ffmpeg tool could not make the live segments";
    startServer();
    struct Shown {
        int fill;
        kit::Rect picture;
        bool operator==(const Shown&) const = default;
    };
    // The play page's player view playing a 320 x 180 piece, as a film.
    auto playFilm = [this]() -> Shown {
        auto film = KSBplayVideoView::make({ 0, 64, 320, 227 });
        window->addSubview(film);
        film->setDataUrl(m_server->addresses().base + "/media/live/seg-000.ts");
        EXPECT_TRUE(waitFor([&] { return film->VideoView()->hasFrame(); }));
        Shown shown { player().videoFillMode(), film->VideoView()->pictureRect() };
        film->setRelease();
        film->removeFromSuperview();
        return shown;
    };
    const Shown before = playFilm();
    EXPECT_EQ(before.fill, kit::MediaPlayer::kFillAspectFit);
    // A 320 x 180 picture in 320 x 227 keeps its width and is centred: (227-180)/2 = 23.5.
    EXPECT_EQ(before.picture, (kit::Rect { 0, 23.5, 320, 180 }));

    openPlayer();
    ASSERT_TRUE(waitFor([this] { return view().VideoView()->hasFrame(); }));
    // The live page stretches, so the picture fills the video view's bounds.
    EXPECT_EQ(player().videoFillMode(), kit::MediaPlayer::kFillStretch);
    EXPECT_EQ(view().VideoView()->pictureRect(), view().VideoView()->bounds());
    m_page->LivePlayViewWithbackClick(view(), *view().btnBack());
    loop().advance(0.5);
    // Back must have returned to portrait, 320 x 568, before the film plays again.
    ASSERT_EQ(kit::Screen::main().bounds().size, (kit::Size { 320, 568 }));

    const Shown after = playFilm();
    EXPECT_EQ(after.fill, before.fill);
    EXPECT_EQ(after.picture, before.picture);
}

// A live HLS window from the devserver: the stream prepares, plays and shows pictures; choosing
// another channel resets the player, flashes the row and hides the table half a second later.
TEST_F(LivePlayPageTest, ALiveChannelPlaysAndAChannelChoiceResetsIt)
{
    if (LiveMedia::folder().empty())
        GTEST_SKIP() << "the ffmpeg tool could not make the live segments";
    startServer();
    openPlayer();
    ASSERT_TRUE(waitFor([this] { return player().isPlaying(); }));
    ASSERT_TRUE(waitFor([this] { return player().statistics().framesPresented > 0; }));
    EXPECT_EQ(player().videoFillMode(), kit::MediaPlayer::kFillStretch);
    EXPECT_EQ(view().btnPlay()->currentImage().name(), "全屏播放-暂停");
    const std::string nameBefore = view().name()->text();

    // Straight away, before the first stream's interstitial covers the window.
    m_page->LivePlayViewWithListClick(view(), *view().btnList());
    m_page->tableView()->layoutIfNeeded();
    auto row = std::dynamic_pointer_cast<LiveListSecondTableViewCell>(m_page->tableView()->cellForRow({ 0, 1 }));
    ASSERT_TRUE(row);
    // Row 1 is channel 103.
    tap(row->convertToWindow(row->bounds().center()));
    EXPECT_FALSE(player().isPlaying()) << "reset";
    // The chosen row flashes gray, turns black at 0.3 s, and the table hides at 0.5 s.
    EXPECT_EQ(row->view()->backgroundColor(), kit::Color::grayColor());
    EXPECT_EQ(m_page->modelDic(), (*m_channels)[1]);
    EXPECT_EQ(view().name()->text(), nameBefore) << "until the new reply";
    loop().advance(0.3);
    EXPECT_EQ(row->view()->backgroundColor(), kit::Color::blackColor());
    EXPECT_FALSE(m_page->tableView()->isHidden());
    loop().advance(0.2);
    EXPECT_TRUE(m_page->tableView()->isHidden());
    // The new detail request carries the chosen channel's Id, 103.
    ASSERT_TRUE(waitFor([this] { return lastCall("getZhiBoDetail")["Id"].stringValue() == "103"; }));
}

} // namespace
