#pragma once

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit {

class AdBannerDelegate;
class AdBrowserDelegate;

// A banner slot of the ad-mediation service. This system has no ad source, so every request ends
// as "no fill": the first time the banner enters a window it reports, later on the main thread,
// that it started loading and then that it received no ad. It draws nothing, so whatever lies
// under it shows through, and a tap on it opens nothing. sendEvent() fires any of the service's
// events, for tests and demos. The app key, ad type and position type belong to the service and
// change nothing here; the key is a secret, never logged or shown. Main thread only.
class AdBannerView : public View {
public:
    enum class Event { DeletedAd, StartedLoading, ReceivedAd, FailedToReceiveAd, Clicked };

    static std::shared_ptr<AdBannerView> make(std::string appKey, int adType, std::weak_ptr<AdBannerDelegate> delegate,
        int positionType);
    AdBannerView(std::string appKey, int adType, std::weak_ptr<AdBannerDelegate> delegate, int positionType);

    const std::string& appKey() const { return m_appKey; }
    int adType() const { return m_adType; }
    int positionType() const { return m_positionType; }
    std::shared_ptr<AdBannerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AdBannerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<AdBrowserDelegate> browserDelegate() const { return m_browserDelegate.lock(); }
    void setBrowserDelegate(std::weak_ptr<AdBrowserDelegate> delegate) { m_browserDelegate = std::move(delegate); }

    // Tells the delegate, as the service would.
    void sendEvent(Event event);

protected:
    void didMoveToWindow() override;

private:
    std::string m_appKey;
    int m_adType { 0 };
    int m_positionType { 0 };
    std::weak_ptr<AdBannerDelegate> m_delegate;
    std::weak_ptr<AdBrowserDelegate> m_browserDelegate;
    bool m_requested { false };
};

} // namespace kit
