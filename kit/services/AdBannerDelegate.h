#pragma once

#include <memory>
#include <string>

namespace kit {

class AdBannerView;
class ViewController;

// What an ad banner tells the page that shows it. Every operation has a default.
class AdBannerDelegate {
public:
    virtual ~AdBannerDelegate() = default;

    // The service took the banner's ad away; the page may give its space to something else.
    virtual void adBannerDidDeleteAd(AdBannerView&) { }
    virtual void adBannerDidStartLoading(AdBannerView&) { }
    virtual void adBannerDidReceiveAd(AdBannerView&) { }
    virtual void adBannerDidFailToReceiveAd(AdBannerView&, const std::string& /*reason*/) { }
    virtual void adBannerDidClick(AdBannerView&) { }
    // The page over which the service presents its full-screen views.
    virtual std::shared_ptr<ViewController> viewControllerForPresentingAds() { return nullptr; }
};

} // namespace kit
