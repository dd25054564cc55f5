/*
 * Tests the ad banner and the interstitial against an ad service in which no source answers.
 * AdPage serves as both the page on screen and the delegate for both ad kinds, and notes each
 * callback as a word in calls, so tests compare whole sequences. Requests report through the main
 * loop, never inside the call that made them, so each test runs loop().runPending() before
 * checking. Tests also clear the delegate or release it to show that events with nobody to tell do
 * no harm.
 */
#include "ServicesTest.h"

#include "kit/base/Settings.h"
#include "kit/services/AdBannerDelegate.h"
#include "kit/services/AdBannerView.h"
#include "kit/services/AdInterstitial.h"
#include "kit/services/AdInterstitialDelegate.h"
#include "kit/ui/AutomationDriver.h"
#include "kit/ui/ViewController.h"

#include <string>
#include <vector>

namespace {

// A page in the roles the ad service calls back, noting every call.
class AdPage : public kit::ViewController, public kit::AdBannerDelegate, public kit::AdInterstitialDelegate {
public:
    void adBannerDidDeleteAd(kit::AdBannerView&) override { calls.push_back("deleted"); }
    void adBannerDidStartLoading(kit::AdBannerView&) override { calls.push_back("started"); }
    void adBannerDidReceiveAd(kit::AdBannerView&) override { calls.push_back("received"); }
    void adBannerDidFailToReceiveAd(kit::AdBannerView&, const std::string&) override { calls.push_back("failed"); }
    void adBannerDidClick(kit::AdBannerView&) override { calls.push_back("clicked"); }
    void adInterstitialWillPresent(kit::AdInterstitial&) override { calls.push_back("will-present"); }
    // A no-fill report must carry a non-empty reason.
    void adInterstitialDidFailToReceiveAd(kit::AdInterstitial&, const std::string& reason) override
    {
        calls.push_back("no-fill");
        EXPECT_FALSE(reason.empty());
    }
    // Returns expireAnswer so a test can check that expire() hands the delegate's answer back to
    // its caller.
    bool adInterstitialDidExpire(kit::AdInterstitial&) override
    {
        calls.push_back("expired");
        return expireAnswer;
    }
    void adInterstitialDidDismiss(kit::AdInterstitial&) override { calls.push_back("dismissed"); }
    // Ads would be presented over this page itself.
    std::shared_ptr<kit::ViewController> viewControllerForPresentingAds() override { return shared_from_this(); }

    std::vector<std::string> calls;
    bool expireAnswer { false };
};

class AdMediationTest : public ServicesTest {
protected:
    // The page becomes the window's root, so banners added to its view are on screen.
    void SetUp() override
    {
        ServicesTest::SetUp();
        window = launchWithWindow();
        window->setRootViewController(page);
    }

    // AdInterstitial::shared is looked up by the app's ad key, so every call here is expected to
    // reach one object.
    static std::shared_ptr<kit::AdInterstitial> interstitial()
    {
        return kit::AdInterstitial::shared(kit::Settings::shared().adKey());
    }

    std::shared_ptr<kit::AdBannerView> addBanner()
    {
        // The page is the banner's delegate; the frame puts the banner inside the page's visible
        // area.
        auto banner = kit::AdBannerView::make(kit::Settings::shared().adKey(), 1, page, 128);
        banner->setFrame({ 0, 500, 320, 45 });
        page->view()->addSubview(banner);
        return banner;
    }

    std::shared_ptr<AdPage> page { std::make_shared<AdPage>() };
    std::shared_ptr<kit::Window> window;
    kit::AutomationDriver driver;
};

// No ad source answers: the banner asks once it is on screen, hears of no fill, and shows nothing
// over what lies under it.
TEST_F(AdMediationTest, ABannerEndsAsNoFillOnceOnScreenAndDrawsNothing)
{
    auto banner = addBanner();
    // Adding to the screen only schedules the request; the started/failed pair comes on the next
    // loop turn.
    EXPECT_TRUE(page->calls.empty()) << "never inside the call that put it on screen";
    loop().runPending();
    EXPECT_EQ(page->calls, (std::vector<std::string> { "started", "failed" }));
    EXPECT_EQ(banner->backgroundColor().alpha(), 0) << "no box on the picture";
    EXPECT_TRUE(banner->subviews().empty());

    // Tapping a banner that holds no ad, then taking it off screen and adding it back, must
    // neither report a click nor start a second request.
    EXPECT_TRUE(driver.tap(kit::ViewQuery::byClass("AdBannerView")));
    banner->removeFromSuperview();
    page->view()->addSubview(banner);
    loop().runPending();
    EXPECT_EQ(page->calls, (std::vector<std::string> { "started", "failed" })) << "no click, no second request";
}

TEST_F(AdMediationTest, EveryBannerEventReachesTheDelegate)
{
    using Event = kit::AdBannerView::Event;
    // Each event sent straight to the banner maps to exactly one delegate call, checked one event
    // at a time.
    const std::pair<Event, const char*> cases[] = {
        { Event::DeletedAd, "deleted" },
        { Event::StartedLoading, "started" },
        { Event::ReceivedAd, "received" },
        { Event::FailedToReceiveAd, "failed" },
        { Event::Clicked, "clicked" },
    };
    auto banner = kit::AdBannerView::make(kit::Settings::shared().adKey(), 1, page, 128);
    for (const auto& [event, call] : cases) {
        page->calls.clear();
        banner->sendEvent(event);
        EXPECT_EQ(page->calls, std::vector<std::string> { call });
    }

    // With the delegate cleared, an event must simply go nowhere.
    banner->setDelegate({});
    banner->sendEvent(Event::DeletedAd); // nobody to tell
}

// Each request of the interstitial ends as no fill, reported later on the main thread; nothing
// comes over the window.
TEST_F(AdMediationTest, EachInterstitialRequestEndsAsNoFillAndCoversNothing)
{
    EXPECT_EQ(interstitial(), kit::AdInterstitial::shared(kit::Settings::shared().adKey())) << "one per app key";
    // Snapshot of the window's subviews, to show that no interstitial covered it.
    const auto before = window->subviews();
    interstitial()->setDelegate(page);
    // Two shows, animated or not, give two no-fill reports and add no view to the window, now or
    // after the clock moves on.
    interstitial()->show(true);
    interstitial()->show(false);
    EXPECT_TRUE(page->calls.empty()) << "never inside the call";
    loop().runPending();
    EXPECT_EQ(page->calls, (std::vector<std::string> { "no-fill", "no-fill" }));
    EXPECT_EQ(window->subviews(), before);
    loop().advance(10);
    EXPECT_EQ(page->calls.size(), 2u) << "nothing closes later: nothing came";
    EXPECT_EQ(window->subviews(), before);
}

TEST_F(AdMediationTest, ACancelledRequestReportsNothingAndLaterOnesStillDo)
{
    interstitial()->setDelegate(page);
    interstitial()->show(true);
    // cancel() before the loop turns drops the pending report; a later show() still reports
    // normally.
    interstitial()->cancel();
    loop().runPending();
    EXPECT_TRUE(page->calls.empty());

    interstitial()->show(true);
    loop().runPending();
    EXPECT_EQ(page->calls, std::vector<std::string> { "no-fill" });

    auto gone = std::make_shared<AdPage>();
    interstitial()->setDelegate(gone);
    interstitial()->show(true);
    // The delegate is released before its report is delivered, so delivery finds nobody to tell.
    gone.reset();
    loop().runPending(); // nobody to tell
}

TEST_F(AdMediationTest, TheInterstitialsOtherEventsReachTheDelegate)
{
    interstitial()->setDelegate(page);
    // expireAnswer is still false here, so expire() returns false.
    EXPECT_FALSE(interstitial()->expire()) << "the page's answer";
    page->expireAnswer = true;
    EXPECT_TRUE(interstitial()->expire());
    interstitial()->dismiss();
    EXPECT_EQ(page->calls, (std::vector<std::string> { "expired", "expired", "dismissed" }));

    interstitial()->setDelegate({});
    EXPECT_FALSE(interstitial()->expire());
    interstitial()->dismiss();
}

} // namespace
