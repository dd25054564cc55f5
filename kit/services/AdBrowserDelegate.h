#pragma once

namespace kit {

class AdBannerView;

// What the ad service's in-app browser (opened from a clicked banner) tells the page. This
// system's banners open no browser, so nothing calls these; a page takes the role all the same.
// Every operation has a default.
class AdBrowserDelegate {
public:
    virtual ~AdBrowserDelegate() = default;

    virtual void adBrowserWillAppear(AdBannerView&) { }
    virtual void adBrowserDidAppear(AdBannerView&) { }
    virtual void adBrowserWillClose(AdBannerView&) { }
    virtual void adBrowserDidClose(AdBannerView&) { }
    virtual void adBrowserDidShare(AdBannerView&) { }
};

} // namespace kit
