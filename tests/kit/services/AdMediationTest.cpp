#include "ServicesTest.h"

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
    bool adInterstitialDidExpire(kit::AdInterstitial&) override
    {
        calls.push_back("expired");
        return expireAnswer;
    }
    void adInterstitialDidDismiss(kit::AdInterstitial&) override { calls.push_back("dismissed"); }
    std::shared_ptr<kit::ViewController> viewControllerForPresentingAds() override { return shared_from_this(); }

    std::vector<std::string> calls;
    bool expireAnswer { false };
};

class AdMediationTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        window = launchWithWindow();
        window->setRootViewController(page);
    }

    void TearDown() override
    {
        interstitial()->cancel();
        ServicesTest::TearDown();
    }

    static std::shared_ptr<kit::AdInterstitial> interstitial() { return kit::AdInterstitial::shared(kit::Settings::shared().adKey()); }

    std::shared_ptr<kit::AdBannerView> addBanner()
    {
        auto banner = kit::AdBannerView::make(kit::Settings::shared().adKey(), 1, page, 128);
        banner->setFrame({ 0, 500, 320, 45 });
        page->view()->addSubview(banner);
        return banner;
    }

    std::shared_ptr<AdPage> page { std::make_shared<AdPage>() };
    std::shared_ptr<kit::Window> window;
    kit::AutomationDriver driver;
};

TEST_F(AdMediationTest, BannerLoadsItsPlaceholderOnceOnScreenAndReportsTaps)
{
    auto banner = addBanner();
    EXPECT_TRUE(page->calls.empty()) << "never inside the call that put it on screen";
    loop().runPending();
    EXPECT_EQ(page->calls, (std::vector<std::string> { "started", "received" }));

    EXPECT_TRUE(driver.tap(kit::ViewQuery::byClass("AdBannerView")));
    banner->removeFromSuperview();
    page->view()->addSubview(banner);
    loop().runPending();
    EXPECT_EQ(page->calls, (std::vector<std::string> { "started", "received", "clicked" }));
}

TEST_F(AdMediationTest, EveryBannerEventReachesTheDelegate)
{
    using Event = kit::AdBannerView::Event;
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

    banner->setDelegate({});
    banner->sendEvent(Event::DeletedAd); // nobody to tell
}

TEST_F(AdMediationTest, InterstitialPresentsOverThePageAndIsDismissedByItsCloseButton)
{
    EXPECT_EQ(interstitial(), kit::AdInterstitial::shared(kit::Settings::shared().adKey())) << "one per app key";
    interstitial()->setDelegate(page);
    interstitial()->show(true);
    EXPECT_EQ(page->calls, std::vector<std::string> { "will-present" });
    EXPECT_TRUE(interstitial()->isShowing());

    interstitial()->show(true);
    EXPECT_EQ(page->calls.size(), 1u) << "a second show while it shows does nothing";

    EXPECT_FALSE(interstitial()->expire()) << "the page's answer";
    page->expireAnswer = true;
    EXPECT_TRUE(interstitial()->expire());

    EXPECT_TRUE(driver.tap(kit::ViewQuery::byTitle(kit::AdInterstitial::kCloseTitle)));
    EXPECT_EQ(page->calls, (std::vector<std::string> { "will-present", "expired", "expired", "dismissed" }));
    EXPECT_FALSE(interstitial()->isShowing());
    EXPECT_FALSE(driver.find(kit::ViewQuery::byTitle(kit::AdInterstitial::kCloseTitle)));
}

TEST_F(AdMediationTest, InterstitialClosesByItselfUnlessCancelled)
{
    interstitial()->setDelegate(page);
    interstitial()->show(false);
    loop().advance(kit::AdInterstitial::kAutoDismissAfter);
    EXPECT_EQ(page->calls, (std::vector<std::string> { "will-present", "dismissed" }));

    page->calls.clear();
    interstitial()->show(false);
    interstitial()->cancel();
    loop().advance(kit::AdInterstitial::kAutoDismissAfter);
    EXPECT_EQ(page->calls, std::vector<std::string> { "will-present" }) << "cancel says nothing";
    EXPECT_FALSE(driver.find(kit::ViewQuery::byTitle(kit::AdInterstitial::kCloseTitle)));
}

TEST_F(AdMediationTest, InterstitialWithoutAWindowShowsNothing)
{
    auto offScreen = std::make_shared<AdPage>();
    kit::Application::shared().setKeyWindow(nullptr);
    interstitial()->setDelegate(offScreen);
    interstitial()->show(true);
    EXPECT_TRUE(offScreen->calls.empty());
    EXPECT_FALSE(interstitial()->isShowing());
}

} // namespace
