#pragma once

#include "kit/ui/Geometry.h"

#include <functional>
#include <memory>

namespace kit {
class AdBannerDelegate;
class AdBannerView;
class AdBrowserDelegate;
class AdInterstitial;
class AdInterstitialDelegate;
} // namespace kit
class KSBplayVideoView;
class PlayPortraitLayout;

// The play page's ad slots: the banner under the portrait episode list, the one in the full-screen
// player's holder, and the interstitial: its timing (it is asked for shortly after the page asks,
// the page's back button dead from then until a while after it was asked for) and the banners
// making way while it is up. The page hears the ad services and hands their news here. Owned by
// the page; main thread only.
class PlayAdSlots {
public:
    // Who hears the banners: the ad service and the ad browser.
    struct BannerDelegates {
        std::weak_ptr<kit::AdBannerDelegate> banner;
        std::weak_ptr<kit::AdBrowserDelegate> browser;
    };

    // A new banner for under the episode list, made with each detail.
    const std::shared_ptr<kit::AdBannerView>& makeListBanner(const BannerDelegates& delegates);
    // The full-screen banner, made once at the size of the player's holder.
    const std::shared_ptr<kit::AdBannerView>& fullScreenBanner(kit::Size holder, const BannerDelegates& delegates);

    // Sets the interstitial's delegate and runs `due` a moment later; `due` keeps what it holds
    // until it has run.
    static void scheduleInterstitial(const std::weak_ptr<kit::AdInterstitialDelegate>& delegate,
        std::function<void()> due);
    // Asks for the interstitial and runs `expired` once the back button may come alive again.
    static void showInterstitial(std::function<void()> expired);
    // Drops any interstitial asked for, so none comes up over the page returned to.
    static void cancelInterstitial();
    // The player's back button takes touches, or not while an interstitial may come up.
    static void setBackButtonLive(KSBplayVideoView* player, bool live);
    // The interstitial comes up: the banners make way.
    static void interstitialPresenting(KSBplayVideoView* player, PlayPortraitLayout& portrait);
    // The interstitial went: the back button comes alive and the banners come back, the full-screen
    // one with the player's bars, once `turnAgain` has turned the page to the way it stands.
    static void interstitialDismissed(KSBplayVideoView* player, PlayPortraitLayout& portrait, kit::AdInterstitial& ad,
        const std::function<void(bool portrait)>& turnAgain);

    const std::shared_ptr<kit::AdBannerView>& listBanner() const { return m_listBanner; }
    const std::shared_ptr<kit::AdBannerView>& fullScreenBanner() const { return m_fullScreenBanner; }

private:
    std::shared_ptr<kit::AdBannerView> m_listBanner;
    std::shared_ptr<kit::AdBannerView> m_fullScreenBanner;
};
