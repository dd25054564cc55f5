/*
 * Keeps the play page's two banner views and times the shared interstitial. scheduleInterstitial
 * sets its delegate and posts `due` after a short delay. showInterstitial asks it to show and
 * posts `expired` later. The presenting and dismissed handlers hide and restore the banners around
 * it. Every ad is made or fetched with the settings' ad key.
 */
#include "src/playback/PlayAdSlots.h"

#include "kit/base/RunLoop.h"
#include "kit/base/Settings.h"
#include "kit/services/AdBannerView.h"
#include "kit/services/AdInterstitial.h"
#include "kit/ui/Button.h"
#include "src/playback/KSBplayVideoView.h"
#include "src/playback/PlayFullScreen.h"
#include "src/playback/PlayPortraitLayout.h"

namespace {

// Seconds the main run loop waits before running `due`.
constexpr double kInterstitialDelay = 0.3;
// Seconds after asking for the interstitial before `expired` runs on the main run loop.
constexpr double kBackButtonDeadFor = 3.0;
// The ad service's banner kind and placement for the play page's banners.
constexpr int kBannerAdType = 1;
constexpr int kBannerPosition = 128;

// Fetched from the service by key on each call and never stored, so every method works on the
// instance the service returns for that key.
std::shared_ptr<kit::AdInterstitial> interstitial()
{
    return kit::AdInterstitial::shared(kit::Settings::shared().adKey());
}

std::shared_ptr<kit::AdBannerView> makeBanner(const PlayAdSlots::BannerDelegates& delegates)
{
    // The delegates are held weakly by the caller's struct; the browser delegate is set after the
    // banner is made.
    auto banner = kit::AdBannerView::make(kit::Settings::shared().adKey(), kBannerAdType, delegates.banner,
        kBannerPosition);
    banner->setBrowserDelegate(delegates.browser);
    return banner;
}

} // namespace

const std::shared_ptr<kit::AdBannerView>& PlayAdSlots::makeListBanner(const BannerDelegates& delegates)
{
    // Replaces the earlier list banner on each call; the returned reference stays valid until the
    // next call.
    m_listBanner = makeBanner(delegates);
    return m_listBanner;
}

const std::shared_ptr<kit::AdBannerView>& PlayAdSlots::fullScreenBanner(kit::Size holder,
    const BannerDelegates& delegates)
{
    // Made only on the first call; later calls ignore `holder` and `delegates`, so the banner
    // keeps its first size.
    if (!m_fullScreenBanner) {
        m_fullScreenBanner = makeBanner(delegates);
        m_fullScreenBanner->setFrame({ 0, 0, holder.width, holder.height });
    }
    return m_fullScreenBanner;
}

void PlayAdSlots::scheduleInterstitial(const std::weak_ptr<kit::AdInterstitialDelegate>& delegate,
    std::function<void()> due)
{
    interstitial()->setDelegate(delegate);
    kit::RunLoop::main().postAfter(kInterstitialDelay, std::move(due));
}

void PlayAdSlots::showInterstitial(std::function<void()> expired)
{
    interstitial()->show(true);
    kit::RunLoop::main().postAfter(kBackButtonDeadFor, std::move(expired));
}

void PlayAdSlots::cancelInterstitial()
{
    interstitial()->cancel();
}

void PlayAdSlots::setBackButtonLive(KSBplayVideoView* player, bool live)
{
    if (player)
        player->btnBack()->setUserInteractionEnabled(live);
}

void PlayAdSlots::interstitialPresenting(KSBplayVideoView* player, PlayPortraitLayout& portrait)
{
    if (player && !player->adViewBanner()->isHidden())
        player->adViewBanner()->setHidden(true);
    portrait.setBannerShown(false);
}

void PlayAdSlots::interstitialDismissed(KSBplayVideoView* player, PlayPortraitLayout& portrait, kit::AdInterstitial& ad,
    const std::function<void(bool portrait)>& turnAgain)
{
    // The back button and portrait banner are restored before the null check, so they come back
    // even without a player; cancelling keeps the dismissed ad from coming up again.
    setBackButtonLive(player, true);
    portrait.setBannerShown(true);
    ad.cancel();
    if (!player)
        return;
    const bool inPortrait = !PlayFullScreen::isLandscape(*player);
    turnAgain(inPortrait);
    // The full-screen banner shows only in landscape with the operation view visible; in landscape
    // with the bars hidden it stays hidden.
    player->adViewBanner()->setHidden(inPortrait || player->operationView()->isHidden());
}
