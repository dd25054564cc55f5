/*
 * Passes banner events to a weakly held delegate. On first entering a window, the banner posts one
 * StartedLoading then FailedToReceiveAd pair to the main run loop.
 */
#include "kit/services/AdBannerView.h"

#include "kit/base/RunLoop.h"
#include "kit/services/AdBannerDelegate.h"
#include "kit/services/AdNoFill.h"

namespace kit {

std::shared_ptr<AdBannerView> AdBannerView::make(std::string appKey, int adType,
    std::weak_ptr<AdBannerDelegate> delegate, int positionType)
{
    return std::make_shared<AdBannerView>(std::move(appKey), adType, std::move(delegate), positionType);
}

AdBannerView::AdBannerView(std::string appKey, int adType, std::weak_ptr<AdBannerDelegate> delegate, int positionType)
    : m_appKey(std::move(appKey))
    , m_adType(adType)
    , m_positionType(positionType)
    , m_delegate(std::move(delegate))
{
}

void AdBannerView::sendEvent(Event event)
{
    // Once the delegate is gone, every event does nothing; the lock keeps the delegate alive for
    // the length of the call.
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    switch (event) {
    case Event::DeletedAd:
        delegate->adBannerDidDeleteAd(*this);
        break;
    case Event::StartedLoading:
        delegate->adBannerDidStartLoading(*this);
        break;
    case Event::ReceivedAd:
        delegate->adBannerDidReceiveAd(*this);
        break;
    case Event::FailedToReceiveAd:
        // The reason given is always the no-fill text.
        delegate->adBannerDidFailToReceiveAd(*this, kAdNoFillReason);
        break;
    case Event::Clicked:
        delegate->adBannerDidClick(*this);
        break;
    }
}

void AdBannerView::didMoveToWindow()
{
    // m_requested makes the request happen once per banner, even if the banner leaves and
    // re-enters a window; a move out of a window, with no window, does not count.
    if (m_requested || !window())
        return;
    m_requested = true;
    // The service answers on its own time, never inside the call that put the banner on screen.
    RunLoop::main().post([weak = std::weak_ptr(std::static_pointer_cast<AdBannerView>(shared_from_this()))] {
        if (auto banner = weak.lock()) {
            banner->sendEvent(Event::StartedLoading);
            // The delegate hears of loading before it hears of failure.
            banner->sendEvent(Event::FailedToReceiveAd);
        }
    });
}

} // namespace kit
