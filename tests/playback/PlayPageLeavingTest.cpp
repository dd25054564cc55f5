// Leaving the play page (the departure, the rating prompt and where the page returns to), the ad
// slots, the turns between portrait and landscape, and a second play page over the first.

#include "PlayPageTest.h"

#include "kit/base/AppFolders.h"
#include "kit/base/Settings.h"
#include "kit/base/UserDefaults.h"
#include "kit/media/MediaPlayer.h"
#include "kit/services/AdBannerView.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/Application.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/Key.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewQuery.h"
#include "src/app/AppDelegate.h"
#include "src/app/FLSideSlipViewController.h"
#include "src/playback/KSBListVideoView.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/widgets/KSBSengmentedControl.h"
#include "tests/support/InterstitialRequests.h"

namespace {

// Fixture for leaving the play page. Every URL the app asks to open is recorded instead of opened,
// and back() drives a departure the way the back button does.
class PlayPageLeavingTest : public PlayPageTest {
protected:
    void SetUp() override
    {
        PlayPageTest::SetUp();
        // The opener only appends the URL and reports success, so the page behaves as though the
        // rating page opened. The rating tests then compare `opened` with the expected URL.
        kit::Application::shared().setURLOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }

    // Calls the page's back-button handler with its own play view and back button. It then waits
    // for background jobs, so the history record is on file before the test reads it, and runs the
    // loop for one second so the pop and any prompt have settled.
    void back()
    {
        page->KSBplayVideoViewWithbackClick(*page->playView(), *page->playView()->btnBack());
        waitForBackgroundJobs();
        loop().advance(1);
    }
    // Stays true while the rating prompt waits for an answer, because the page only pops once the
    // prompt is answered.
    bool pageIsOnTop() const { return navigation->topViewController() == page; }
    void setCommentUrl()
    {
        // Without this value no test here sees a rating prompt. Answer 0 expects exactly this web
        // address plus "/comment.jsp" to be opened.
        kit::UserDefaults::standard().set("CommentUrl", kit::Value(server->addresses().web + "/comment.jsp"));
    }
    static std::shared_ptr<kit::AdInterstitial> interstitial()
    {
        // Looks up the shared interstitial under the settings' ad key, which is the same object
        // the page talks to. Tests can therefore expire or dismiss it and watch the page react.
        return kit::AdInterstitial::shared(kit::Settings::shared().adKey());
    }

    // URLs in the order they were requested. Googletest builds a new fixture for each test, so
    // every test starts with this empty.
    std::vector<std::string> opened;
};

TEST_F(PlayPageLeavingTest, TheDepartureWritesTheHistoryTearsThePlayerDownAndReturns)
{
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    back();
    EXPECT_TRUE(page->hasDeparted());
    // The departure releases the player as well as leaving the page.
    EXPECT_EQ(page->playView()->myMedia(), nullptr);
    EXPECT_TRUE(viewsOverThePage().empty());
    // Exactly one history record is written for the film that was playing.
    EXPECT_EQ(historyRecords().size(), 1u);
    EXPECT_FALSE(pageIsOnTop());
    EXPECT_EQ(navigation->topViewController(), opener);
    // setCommentUrl was not called, and this departure shows no rating prompt.
    EXPECT_TRUE(visibleAlerts().empty());
}

// One answer to the rating prompt. `answer` is the button index handed to the alert handler,
// `storedAfter` is the expected "isEvaluation" value, and `opensTheRatingPage` says whether the
// comment URL must be opened.
struct RatingCase {
    int answer;
    std::string storedAfter;
    bool opensTheRatingPage;
};

// Makes googletest name each case by its button index alone.
void PrintTo(const RatingCase& c, std::ostream* out)
{
    *out << "answer " << c.answer;
}

class PlayPageRatingTest : public PlayPageLeavingTest, public ::testing::WithParamInterface<RatingCase> { };

TEST_P(PlayPageRatingTest, TheRatingPromptStandsBeforeTheReturn)
{
    setCommentUrl();
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    back();
    // The page writes "0" as it departs, before any button is pressed.
    EXPECT_EQ(kit::UserDefaults::standard().stringValue("isEvaluation"), "0") << "stored at the first departure";
    auto alerts = visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "提示");
    EXPECT_EQ(alerts[0]->message(), "您的鼓励就是我们的动力，给点评价吧！我们一定会做的更好的！");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "去评价");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "不再提醒");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(2), "残忍拒绝");
    EXPECT_TRUE(pageIsOnTop()) << "the page waits for the answer";

    // Answers by calling the page's alert handler with the case's index rather than tapping a
    // button.
    page->alertViewClickedButtonAtIndex(*alerts[0], GetParam().answer);
    loop().advance(1);
    EXPECT_FALSE(pageIsOnTop());
    EXPECT_EQ(kit::UserDefaults::standard().stringValue("isEvaluation"), GetParam().storedAfter);
    if (GetParam().opensTheRatingPage)
        EXPECT_EQ(opened, std::vector<std::string> { server->addresses().web + "/comment.jsp" });
    else
        EXPECT_TRUE(opened.empty());
    // The answer itself adds no history record beyond the one written at departure.
    EXPECT_EQ(historyRecords().size(), 1u) << "a resign on the way out writes nothing more";
}

// Index 0 ("去评价") keeps "0" and opens the comment page. Index 1 ("不再提醒") stores "1", which
// AUserWhoDeclinedIsNotAskedAgain shows silences the prompt. Index 2 ("残忍拒绝") keeps "0" and opens
// nothing.
INSTANTIATE_TEST_SUITE_P(Answers, PlayPageRatingTest,
    ::testing::Values(RatingCase { 0, "0", true }, RatingCase { 1, "1", false }, RatingCase { 2, "0", false }));

// The back key on the prompt declines as "残忍拒绝" does: never "去评价", which stands in the cancel
// button's place.
TEST_F(PlayPageLeavingTest, EscapeOnTheRatingPromptDeclinesAndReturns)
{
    setCommentUrl();
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    back();
    ASSERT_EQ(visibleAlerts().size(), 1u);
    // The back key goes through the application, not the page's alert handler. The outcome must
    // match index 2.
    kit::Application::shared().handleKey(kit::Key::Back);
    loop().advance(1);
    EXPECT_TRUE(visibleAlerts().empty());
    EXPECT_FALSE(pageIsOnTop());
    EXPECT_EQ(navigation->topViewController(), opener);
    EXPECT_EQ(kit::UserDefaults::standard().stringValue("isEvaluation"), "0");
    EXPECT_TRUE(opened.empty());
}

TEST_F(PlayPageLeavingTest, AUserWhoDeclinedIsNotAskedAgain)
{
    setCommentUrl();
    // Sets up the state that answer 1 leaves behind.
    kit::UserDefaults::standard().set("isEvaluation", kit::Value("1"));
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    back();
    EXPECT_TRUE(visibleAlerts().empty());
    EXPECT_FALSE(pageIsOnTop());
}

TEST_F(PlayPageLeavingTest, APageOpenedThroughTheRatePageReturnsPastIt)
{
    setCommentUrl();
    // A bare controller pushed between the opener and the play page stands for the rate page.
    auto ratePage = kit::ViewController::make();
    navigation->pushViewController(ratePage, false);
    // The page is marked as opened for rating and given the opener as its class controller. Back
    // must land on the opener, skipping the rate page, and show no prompt.
    open("1002", [this](PlayViewController& page) {
        page.setIsEvaluation(true);
        page.setClassController(opener);
    });
    ASSERT_TRUE(waitForPrepared());
    back();
    EXPECT_EQ(navigation->topViewController(), opener);
    EXPECT_TRUE(visibleAlerts().empty());
}

TEST_F(PlayPageLeavingTest, BackInLandscapeOnlyReturnsToPortrait)
{
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    // Turns the page itself to landscape, with no device rotation involved.
    page->PortraitToLandscape();
    back();
    // The name label is hidden in portrait and shown in landscape (compare
    // TurningToLandscapeAndBackArrangesThePage).
    EXPECT_TRUE(page->playView()->name()->isHidden()) << "portrait again";
    EXPECT_TRUE(pageIsOnTop());
    ASSERT_NE(page->playView()->myMedia(), nullptr);
    EXPECT_TRUE(page->playView()->myMedia()->isPlaying());
    // The page never departed, so no history record is written and the film keeps playing.
    EXPECT_TRUE(historyRecords().empty());
}

TEST_F(PlayPageLeavingTest, BackOnADownloadedEpisodeLeavesInOneTap)
{
    // The copied file is named after episode id 12001, which is set below, so the offline page
    // finds it in the downloads folder.
    const std::filesystem::path file = kit::AppFolders::downloads() / "12001.mp4";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::copy_file(std::filesystem::path(NV_PLAYBACK_MEDIA_DIR) / "clip-a.mp4", file);
    open("1002", [](PlayViewController& page) {
        page.setIsFromOffLine(true);
        auto episode = std::make_shared<KSBVideoDetailListSingleModel>();
        episode->setId(kit::Value(12001));
        page.setSingletype(episode);
    });
    ASSERT_TRUE(waitForPrepared());
    ASSERT_FALSE(page->playView()->name()->isHidden()) << "a downloaded episode plays in landscape";
    ASSERT_EQ(kit::Application::shared().interfaceOrientation(), kit::InterfaceOrientation::LandscapeRight);
    back();
    EXPECT_FALSE(pageIsOnTop());
    EXPECT_EQ(historyRecords().size(), 1u);

    // The page below answers portrait only: the window turns back upright with it.
    loop().advance(kit::NavigationController::kTransitionDuration + kit::Application::kRotationDuration);
    window->layoutIfNeeded();
    EXPECT_EQ(kit::Application::shared().interfaceOrientation(), kit::InterfaceOrientation::Portrait);
    // The portrait screen is 320 by 568, the landscape layout below in
    // TurningToLandscapeAndBackArrangesThePage is 568 by 320.
    EXPECT_EQ(kit::Screen::main().bounds(), (kit::Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(window->bounds(), (kit::Rect { 0, 0, 320, 568 }));
    EXPECT_EQ(opener->view()->frame().width(), 320);
    EXPECT_EQ(opener->view()->frame().maxY(), 568);
}

// The first prepare and every pause ask for an interstitial; none comes, so nothing covers the page,
// and the back button rests for 3.3 s at most.
TEST_F(PlayPageLeavingTest, TheBackButtonRestsForAtMostThreePointThreeSecondsAfterTheInterstitial)
{
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    // A reference to the play view's own pointer, so later checks see the live button.
    const auto& button = page->playView()->btnBack();
    // The request came with the prepare, within the 0.01 s the page's opening ran the loop.
    EXPECT_FALSE(button->isUserInteractionEnabled());
    // Counts only the interstitial requests that go unfilled from this point on.
    const auto requests = InterstitialRequests::watch();
    loop().advance(0.25);
    EXPECT_EQ(requests->unfilled, 0);
    loop().advance(0.06);
    // Time so far is 0.01 + 0.25 = 0.26 s with no request, then 0.32 s with one. The request
    // therefore fires 0.3 s after the prepare.
    EXPECT_EQ(requests->unfilled, 1) << "asked for 0.3 s after the prepare";
    EXPECT_TRUE(viewsOverThePage().empty()) << "no ad came, so no ad page";
    loop().advance(2.96);
    EXPECT_FALSE(button->isUserInteractionEnabled());
    loop().advance(0.07);
    // At 0.32 + 2.96 = 3.28 s the button is still off, and at 3.35 s it is on. Re-enabling falls
    // inside that 0.07 s window around 3.3 s.
    EXPECT_TRUE(button->isUserInteractionEnabled());

    // A click on the play button while the film plays pauses it, and the pause disables the back
    // button again.
    page->KSBplayVideoViewWithplayClick(*page->playView(), *page->playView()->btnPlay());
    EXPECT_FALSE(button->isUserInteractionEnabled());
    loop().advance(0.5);
    EXPECT_TRUE(viewsOverThePage().empty()) << "a pause brings no ad page either";
    interstitial()->expire();
    EXPECT_TRUE(button->isUserInteractionEnabled()) << "an expired interstitial lets the button go at once";
}

// No ad fills the slots, so the layout stays as built; the service's calls still arrange the page.
TEST_F(PlayPageLeavingTest, TheAdSlotsMakeRoomAndGiveItBack)
{
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    // The pane size is taken once, and every later height is compared against it.
    const kit::Size pane = page->changeView()->frame().size;
    ASSERT_NE(page->adView(), nullptr);
    // The banner slot takes 45 points off the table's height.
    EXPECT_EQ(page->tableView()->frame().size.height, pane.height - 45);

    // 0.31 s is past the 0.3 s point at which the ad request fires.
    loop().advance(0.31);
    EXPECT_EQ(page->tableView()->frame().size.height, pane.height - 45) << "an empty answer changes no layout";
    EXPECT_FALSE(page->adView()->isHidden());
    EXPECT_EQ(page->adView()->backgroundColor().alpha(), 0) << "an empty slot draws nothing";

    // Calls the page's interstitial hook directly. No interstitial actually appears.
    page->adInterstitialWillPresent(*interstitial());
    EXPECT_EQ(page->tableView()->frame().size.height, pane.height) << "an interstitial takes the banner's room";
    EXPECT_TRUE(page->adView()->isHidden());
    // Dismissing through the shared interstitial gives the banner its 45 points back and frees the
    // back button.
    interstitial()->dismiss();
    EXPECT_EQ(page->tableView()->frame().size.height, pane.height - 45);
    EXPECT_FALSE(page->adView()->isHidden());
    EXPECT_TRUE(page->playView()->btnBack()->isUserInteractionEnabled());

    // A DeletedAd event from the banner hands the table the full height and hides the banner.
    page->adView()->sendEvent(kit::AdBannerView::Event::DeletedAd);
    EXPECT_EQ(page->tableView()->frame().size.height, pane.height);
    EXPECT_TRUE(page->adView()->isHidden());
}

TEST_F(PlayPageLeavingTest, ThePageTakesTheBackSlotAndADestroyedPageLeavesAnotherPagesSlotAlone)
{
    // A real AppDelegate is needed because the page registers itself in its KBackAppDelegate slot.
    auto delegate = std::make_shared<AppDelegate>();
    kit::Application::shared().setDelegate(delegate);
    open("1002");
    auto first = page;
    // The slot always holds the page opened most recently.
    EXPECT_EQ(delegate->KBackAppDelegate(), std::static_pointer_cast<KSBBacktoApplicationsDelegate>(first));
    open("1001");
    auto second = page;
    EXPECT_EQ(delegate->KBackAppDelegate(), std::static_pointer_cast<KSBBacktoApplicationsDelegate>(second));

    // Takes the first page off the stack and drops the test's reference to it. Its destruction
    // must not clear the second page's slot.
    navigation->setViewControllers({ opener, second });
    first.reset();
    loop().advance(0.5);
    EXPECT_EQ(delegate->KBackAppDelegate(), std::static_pointer_cast<KSBBacktoApplicationsDelegate>(second));
    navigation->setViewControllers({ opener });
    second.reset();
    page.reset();
    loop().advance(4); // the interstitial's delayed steps keep a page until they have run
    // With every page gone, the slot ends empty.
    EXPECT_EQ(delegate->KBackAppDelegate(), nullptr);
    kit::Application::shared().setDelegate(nullptr);
}

TEST_F(PlayPageLeavingTest, TheDrawersRotationHandlerArrangesThePageWhileItLives)
{
    auto delegate = std::make_shared<AppDelegate>();
    // The drawer controller is the root whose rootBlock the page is expected to fill with its
    // rotation handler.
    delegate->setRoot(std::make_shared<FLSideSlipViewController>());
    kit::Application::shared().setDelegate(delegate);
    open("1004");
    ASSERT_TRUE(waitForDetail());
    // The handler is kept by value, so it can still be called after the page is gone.
    const auto handler = delegate->root()->rootBlock();
    ASSERT_TRUE(handler);
    // Calling the handler directly lays the page out for the given orientation, with no device
    // turn.
    handler(kit::InterfaceOrientation::LandscapeRight, 0.3);
    EXPECT_FALSE(page->playView()->name()->isHidden());
    EXPECT_TRUE(page->changeView()->isHidden());
    handler(kit::InterfaceOrientation::PortraitUpsideDown, 0.3);
    EXPECT_TRUE(page->playView()->name()->isHidden()) << "upside down is laid out as portrait";
    EXPECT_FALSE(page->changeView()->isHidden());

    navigation->setViewControllers({ opener });
    page.reset();
    loop().advance(4);
    // Must return without touching the destroyed page.
    handler(kit::InterfaceOrientation::LandscapeRight, 0.3); // its page is gone: nothing happens
    kit::Application::shared().setDelegate(nullptr);
}

TEST_F(PlayPageLeavingTest, APageCoveredByASecondPlayPagePlaysAgainWhenItComesBack)
{
    open("1002");
    ASSERT_TRUE(waitForPrepared());
    auto first = page;
    // Seeks to 2000 ms and runs the loop 0.4 s so playback is past that point before the second
    // page covers it.
    first->playView()->myMedia()->seekTo(2000);
    loop().advance(0.4);

    open("1001");
    ASSERT_TRUE(waitForPrepared());
    back();
    // Points `page` at the first page again so pageIsOnTop and later checks refer to it.
    page = first;
    ASSERT_TRUE(pageIsOnTop());
    // A positive duration shows the first page's player has loaded its media again.
    ASSERT_TRUE(waitFor([&] { return first->playView()->myMedia()->duration() > 0; }));
    EXPECT_TRUE(first->playView()->myMedia()->isPlaying());
    // The resumed position is allowed to sit up to 500 ms before the 2000 ms seek.
    EXPECT_GE(first->playView()->myMedia()->currentPosition(), 1500) << "from about where it was";
    // The most recently loaded media must be clip-a.
    EXPECT_EQ(mediaPaths().back(), "/media/clip-a.mp4");
}

TEST_F(PlayPageLeavingTest, TurningToLandscapeAndBackArrangesThePage)
{
    open("1004");
    ASSERT_TRUE(waitForPrepared());
    // Opens the list before the turn so the test can check that the turn closes it.
    page->KSBplayVideoViewWithListClick(*page->playView(), *page->playView()->btnList());
    auto list = page->list();

    // Unlike the direct PortraitToLandscape call, a device orientation change drives this layout.
    kit::Device::current().setOrientation(kit::DeviceOrientation::LandscapeLeft);
    loop().advance(1);
    EXPECT_EQ(page->playView()->frame(), (kit::Rect { 0, 0, 568, 320 }));
    EXPECT_FALSE(page->playView()->name()->isHidden());
    EXPECT_TRUE(page->threeBtnView()->isHidden());
    EXPECT_TRUE(page->changeView()->isHidden());
    EXPECT_TRUE(page->sengment()->isHidden());
    ASSERT_NE(page->FulladView(), nullptr);
    // The full-screen ad view sits inside the play view's banner slot.
    EXPECT_EQ(page->FulladView()->superview(), page->playView()->adViewBanner());
    EXPECT_EQ(page->FulladView()->backgroundColor().alpha(), 0) << "no box on the picture";
    EXPECT_TRUE(page->FulladView()->subviews().empty());
    EXPECT_TRUE(viewsOverThePage().empty());
    EXPECT_EQ(page->playView()->btnFullScreen()->image().name(), "全屏播放-有声");
    EXPECT_EQ(list->superview(), nullptr) << "the landscape list closes on a turn";

    kit::Device::current().setOrientation(kit::DeviceOrientation::Portrait);
    loop().advance(1);
    // In portrait the play view is 320 wide and two fifths of 568 high, which is 227.2.
    EXPECT_EQ(page->playView()->frame(), (kit::Rect { 0, 0, 320, 568 * 2.0 / 5 }));
    EXPECT_TRUE(page->playView()->name()->isHidden());
    EXPECT_FALSE(page->threeBtnView()->isHidden());
    EXPECT_FALSE(page->changeView()->isHidden());
    EXPECT_FALSE(page->sengment()->isHidden());
    // The full-screen button's image switches back with the orientation.
    EXPECT_EQ(page->playView()->btnFullScreen()->image().name(), "影片-全屏播放");
}

TEST_F(PlayPageLeavingTest, SnapshotsOfThePageInPortraitAndLandscape)
{
    open("1004");
    ASSERT_TRUE(waitForPrepared());
    // The driver writes PNG snapshots to files under the test's home folder.
    kit::AutomationDriver driver;
    const auto portrait = home() / "play-portrait.png";
    const auto landscape = home() / "play-landscape.png";
    ASSERT_TRUE(driver.snapshot(portrait));
    EXPECT_TRUE(page->playView()->VideoView()->hasFrame()) << "the snapshot waited for the player's first picture";
    EXPECT_NE(driver.find(kit::ViewQuery::byText("青石巷 第1集")), nullptr) << "the title label names the episode";
    kit::Device::current().setOrientation(kit::DeviceOrientation::LandscapeLeft);
    loop().advance(1);
    ASSERT_TRUE(driver.snapshot(landscape));
    // Only checks that each file is larger than 1000 bytes.
    EXPECT_GT(std::filesystem::file_size(portrait), 1000u);
    EXPECT_GT(std::filesystem::file_size(landscape), 1000u);
}

} // namespace
