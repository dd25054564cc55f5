#pragma once

#include <memory>

namespace kit {

class AdInterstitial;
class ViewController;

// What the full-screen interstitial tells the page that asked for it. Every operation has a
// default.
class AdInterstitialDelegate {
public:
    virtual ~AdInterstitialDelegate() = default;

    virtual void adInterstitialWillPresent(AdInterstitial&) { }
    // The ad went stale before it was closed; the answer says whether the service should fetch
    // another one.
    virtual bool adInterstitialDidExpire(AdInterstitial&) { return false; }
    virtual void adInterstitialDidDismiss(AdInterstitial&) { }
    // The page over which the interstitial shows.
    virtual std::shared_ptr<ViewController> viewControllerForPresentingAds() { return nullptr; }
};

} // namespace kit
