/*
 * Drives the live player's banner and interstitial ads against a weakly held page and player view.
 * AdviewInstertView turns off touches on the back button, registers as the interstitial's delegate
 * and schedules delayMethod. delayMethod shows the ad and schedules expiration to turn touches
 * back on; expiry or dismissal turns them on sooner. placeBanner creates the banner on first use
 * and makes it the container's only subview.
 */
#include "src/live/LiveAdSlots.h"

#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/ViewController.h"
#include "src/live/LivePlayView.h"

namespace {

constexpr int kBannerType = 1;
constexpr int kBannerPosition = 128;

// Looked up afresh at every use, from the ad key in settings.
std::shared_ptr<kit::AdInterstitial> interstitial()
{
    return kit::AdInterstitial::shared(kit::Settings::shared().adKey());
}

} // namespace

LiveAdSlots::LiveAdSlots(std::weak_ptr<kit::ViewController> page, std::weak_ptr<LivePlayView> view)
    : m_page(std::move(page))
    , m_view(std::move(view))
{
}

void LiveAdSlots::after(double seconds, void (LiveAdSlots::*action)())
{
    // The timer holds only a weak pointer, so a pending call neither keeps the slots alive nor
    // runs on them after they are destroyed.
    kit::RunLoop::main().postAfter(seconds, [weak = weak_from_this(), action] {
        if (auto self = weak.lock())
            (self.get()->*action)();
    });
}

void LiveAdSlots::AdviewInstertView()
{
    backTakesTouches(false);
    interstitial()->setDelegate(weak_from_this());
    after(kInterstitialDelay, &LiveAdSlots::delayMethod);
}

void LiveAdSlots::delayMethod()
{
    interstitial()->show(true);
    after(kBackReturnsAfter, &LiveAdSlots::expiration);
}

void LiveAdSlots::expiration()
{
    backTakesTouches(true);
}

void LiveAdSlots::backTakesTouches(bool takes)
{
    if (auto view = m_view.lock())
        view->btnBack()->setUserInteractionEnabled(takes);
}

bool LiveAdSlots::adInterstitialDidExpire(kit::AdInterstitial&)
{
    backTakesTouches(true);
    return false;
}

void LiveAdSlots::adInterstitialDidDismiss(kit::AdInterstitial&)
{
    backTakesTouches(true);
}

std::shared_ptr<kit::ViewController> LiveAdSlots::viewControllerForPresentingAds()
{
    return m_page.lock();
}

void LiveAdSlots::placeBanner()
{
    auto view = m_view.lock();
    if (!view)
        return;
    if (!m_adView)
        makeBanner(*view);
    const auto& container = view->adViewBanner();
    // The subviews are copied first, so removing them does not disturb the list being walked.
    const auto subviews = container->subviews();
    for (const auto& subview : subviews)
        subview->removeFromSuperview();
    // Clearing and then re-adding keeps exactly one banner in the container, even across repeated
    // prepares.
    container->addSubview(m_adView);
}

void LiveAdSlots::setBannerHidden(bool hidden)
{
    if (m_adView)
        m_adView->setHidden(hidden);
}

// It sits in the container, offset by the container's own origin.
void LiveAdSlots::makeBanner(LivePlayView& view)
{
    const std::string key = kit::Settings::shared().adKey();
    m_adView = kit::AdBannerView::make(key, kBannerType, std::weak_ptr<kit::AdBannerDelegate>(weak_from_this()),
        kBannerPosition);
    m_adView->setBrowserDelegate(std::weak_ptr<kit::AdBrowserDelegate>(weak_from_this()));
    m_adView->setFrame(view.adViewBanner()->frame());
}
