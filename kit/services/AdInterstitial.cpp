/*
 * Keeps one interstitial per app key in a never-destroyed map and posts its no-fill report to the
 * main run loop. A cancel counter, captured when show posts, lets cancel and reset silence reports
 * still queued.
 */
#include "kit/services/AdInterstitial.h"

#include "kit/base/MainThread.h"
#include "kit/base/NeverDestroyed.h"
#include "kit/base/ProcessState.h"
#include "kit/base/RunLoop.h"
#include "kit/services/AdInterstitialDelegate.h"
#include "kit/services/AdNoFill.h"

#include <map>

namespace kit {

std::shared_ptr<AdInterstitial> AdInterstitial::shared(const std::string& appKey)
{
    KIT_ASSERT_MAIN_THREAD();
    static NeverDestroyed<std::map<std::string, std::shared_ptr<AdInterstitial>>> interstitials;
    // For a new key, operator[] inserts an empty pointer, so the object is made and registered for
    // reset once; a later call with the same key returns that same object.
    auto& interstitial = (*interstitials)[appKey];
    if (!interstitial) {
        interstitial = std::make_shared<AdInterstitial>(appKey);
        ProcessState::track(*interstitial, ProcessState::Stage::Objects, &AdInterstitial::reset);
    }
    return interstitial;
}

AdInterstitial::AdInterstitial(std::string appKey)
    : m_appKey(std::move(appKey))
{
}

void AdInterstitial::show(bool)
{
    // The captured counter voids the report if any cancel comes first: show at count 0, then
    // cancel makes it 1, and the task sees 1 != 0 and says nothing.
    RunLoop::main().post([weak = weak_from_this(), cancels = m_cancels] {
        auto interstitial = weak.lock();
        if (!interstitial || interstitial->m_cancels != cancels)
            return;
        if (auto delegate = interstitial->m_delegate.lock())
            delegate->adInterstitialDidFailToReceiveAd(*interstitial, kAdNoFillReason);
    });
}

void AdInterstitial::cancel()
{
    ++m_cancels;
}

void AdInterstitial::reset()
{
    cancel();
    m_delegate.reset();
}

bool AdInterstitial::expire()
{
    auto delegate = m_delegate.lock();
    // With no delegate the answer is false.
    return delegate && delegate->adInterstitialDidExpire(*this);
}

void AdInterstitial::dismiss()
{
    if (auto delegate = m_delegate.lock())
        delegate->adInterstitialDidDismiss(*this);
}

} // namespace kit
