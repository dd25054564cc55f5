#pragma once

#include "kit/services/AdBannerDelegate.h"
#include "kit/services/AdBannerView.h"
#include "kit/services/AdBrowserDelegate.h"
#include "kit/services/AdInterstitialDelegate.h"

#include <memory>

class LivePlayView;

// The live player's ads: the banner, made at the first prepared stream and put back into the
// player view's banner container at every prepare, and the interstitial, whose request leaves the
// back button without touches until 3.3 s later (or until the ad expires or is dismissed); it shows
// after 0.3 s. The page presents the ads' full-screen views. Held by its page; delayed calls do
// nothing once the page has gone. Main thread only.
class LiveAdSlots : public kit::AdBannerDelegate,
                    public kit::AdInterstitialDelegate,
                    public kit::AdBrowserDelegate,
                    public std::enable_shared_from_this<LiveAdSlots> {
public:
    LiveAdSlots(std::weak_ptr<kit::ViewController> page, std::weak_ptr<LivePlayView> view);

    // Asks for the interstitial.
    void AdviewInstertView();
    // Shows it, 0.3 s after the request.
    void delayMethod();
    // The back button takes touches again, 3.0 s after the interstitial showed.
    void expiration();

    // The banner, made when there is none, alone in the banner container.
    void placeBanner();
    // The banner shows and hides with the top bar.
    void setBannerHidden(bool hidden);
    const std::shared_ptr<kit::AdBannerView>& adView() const { return m_adView; }

    std::shared_ptr<kit::ViewController> viewControllerForPresentingAds() override;
    bool adInterstitialDidExpire(kit::AdInterstitial& interstitial) override;
    void adInterstitialDidDismiss(kit::AdInterstitial& interstitial) override;

    static constexpr double kInterstitialDelay = 0.3;
    static constexpr double kBackReturnsAfter = 3.0;

private:
    void backTakesTouches(bool takes);
    void makeBanner(LivePlayView& view);
    // Runs `action` after `seconds`, unless the slots are gone by then.
    void after(double seconds, void (LiveAdSlots::*action)());

    std::weak_ptr<kit::ViewController> m_page;
    std::weak_ptr<LivePlayView> m_view;
    std::shared_ptr<kit::AdBannerView> m_adView;
};
