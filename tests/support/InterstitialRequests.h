#pragma once

#include "kit/base/Settings.h"
#include "kit/services/AdInterstitial.h"
#include "kit/services/AdInterstitialDelegate.h"

#include <memory>
#include <string>

// Takes the delegate's place at the app's interstitial and counts the requests that came back
// without an ad, so a case sees when a page asked for one. A page that asks again takes its place
// back.
class InterstitialRequests : public kit::AdInterstitialDelegate {
public:
    static std::shared_ptr<InterstitialRequests> watch()
    {
        auto requests = std::make_shared<InterstitialRequests>();
        kit::AdInterstitial::shared(kit::Settings::shared().adKey())->setDelegate(requests);
        return requests;
    }

    void adInterstitialDidFailToReceiveAd(kit::AdInterstitial&, const std::string&) override { ++unfilled; }

    int unfilled { 0 };
};
