#pragma once

#include <memory>
#include <string>

namespace kit {

class AdInterstitialDelegate;

// The ad-mediation service's full-screen ad, one per app key. This system has no ad source, so
// every request ends as "no fill": show() puts nothing on screen and reports, later on the main
// thread and never inside the call, that no ad came (adInterstitialDidFailToReceiveAd). cancel()
// withdraws the requests whose report has not come yet. expire() and dismiss() fire the service's
// other events, for tests and demos. Main thread only.
class AdInterstitial : public std::enable_shared_from_this<AdInterstitial> {
public:
    static std::shared_ptr<AdInterstitial> shared(const std::string& appKey);

    const std::string& appKey() const { return m_appKey; }
    std::shared_ptr<AdInterstitialDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AdInterstitialDelegate> delegate) { m_delegate = std::move(delegate); }

    // Asks for an ad to show; the delegate then hears that none came.
    void show(bool animated);
    void cancel();

    // The ad went stale; returns the delegate's answer (no when there is none).
    bool expire();
    // The user closed the ad: the delegate hears of it.
    void dismiss();

    explicit AdInterstitial(std::string appKey);

private:
    // No request outstanding and no delegate (tests, between cases).
    void reset();

    std::string m_appKey;
    std::weak_ptr<AdInterstitialDelegate> m_delegate;
    // A request reports only while no cancel() has come since it was made.
    unsigned m_cancels { 0 };
};

} // namespace kit
