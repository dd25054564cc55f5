#pragma once

#include <memory>
#include <string>

namespace kit {

class AdInterstitial;
class ViewController;

// What the full-screen interstitial tells the page that asked for it. Every operation has a
// default.
class AdInterstitialDelegate {
public:
    virtual ~AdInterstitialDelegate() = default;

    virtual void adInterstitialWillPresent(AdInterstitial&) { }
    // The request ended without an ad to show ("no fill"); nothing came on screen.
    virtual void adInterstitialDidFailToReceiveAd(AdInterstitial&, const std::string& /*reason*/) { }
    // The ad went stale before it was closed; the answer says whether the service should fetch
    // another one.
    virtual bool adInterstitialDidExpire(AdInterstitial&) { return false; }
    virtual void adInterstitialDidDismiss(AdInterstitial&) { }
    // The page over which the interstitial would show.
    virtual std::shared_ptr<ViewController> viewControllerForPresentingAds() { return nullptr; }
};

} // namespace kit
